#include "app/linux/full_screen.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace velmora::orvisto {

namespace {

// Without a window manager that takes the full-screen state, the toolkit stretches the
// window over the whole X screen, across every display.
bool CoversEveryDisplay(GdkScreen* screen)
{
#ifdef GDK_WINDOWING_X11
    return GDK_IS_X11_SCREEN(screen) &&
           !gdk_x11_screen_supports_net_wm_hint(
               screen, gdk_atom_intern_static_string("_NET_WM_STATE_FULLSCREEN"));
#else
    return false;
#endif
}

}  // namespace

// A window manager is told the chosen display, or left to keep the window on its own.
void KeepToDisplay(wxTopLevelWindow& window, const wxRect& area, std::optional<unsigned> monitor)
{
    GdkScreen* screen = gtk_widget_get_screen(window.m_widget);
    if (CoversEveryDisplay(screen)) {
        gdk_window_move_resize(gtk_widget_get_window(window.m_widget), area.x, area.y, area.width,
                               area.height);
    } else if (monitor) {
        gtk_window_fullscreen_on_monitor(GTK_WINDOW(window.m_widget), screen,
                                         static_cast<int>(*monitor));
    }
}

}  // namespace velmora::orvisto
