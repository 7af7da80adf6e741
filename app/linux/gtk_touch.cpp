#include "app/linux/gtk_touch.h"

#include <cmath>
#include <utility>

#include <gtk/gtk.h>
#include <wx/window.h>

namespace velmora::orvisto {

namespace {

std::uint32_t FlagOf(GdkEventType type)
{
    switch (type) {
    case GDK_TOUCH_BEGIN:
        return TouchDown;
    case GDK_TOUCH_UPDATE:
        return TouchMove;
    default:
        return TouchUp;
    }
}

std::int32_t Hundredths(double pixels)
{
    return static_cast<std::int32_t>(std::lround(pixels * 100));
}

}  // namespace

// The client area has a widget of its own; the frame's outer one also holds the menu bar.
GtkTouch::GtkTouch(wxWindow& window, Handler handler)
    : m_widget(window.m_wxwindow),
      m_unknownDevices(gtk_widget_get_display(m_widget)),
      m_handler(std::move(handler))
{
    gtk_widget_add_events(m_widget, GDK_TOUCH_MASK);
    m_connection = g_signal_connect(m_widget, "touch-event", G_CALLBACK(OnTouchEvent), this);
}

GtkTouch::~GtkTouch()
{
    g_signal_handler_disconnect(m_widget, m_connection);
}

// The toolkit's own handling still sees the event afterwards.
int GtkTouch::OnTouchEvent(GtkWidget*, GdkEvent* event, void* self)
{
    static_cast<GtkTouch*>(self)->Take(*event);
    return GDK_EVENT_PROPAGATE;
}

void GtkTouch::Take(const GdkEvent& event)
{
    const GdkEventTouch& touch = event.touch;
    const std::uint32_t flag = FlagOf(touch.type);
    const auto id = static_cast<std::int32_t>(GPOINTER_TO_UINT(touch.sequence));
    m_down.insert(id);
    const auto points = static_cast<std::int32_t>(m_down.size());
    if (flag == TouchUp)
        m_down.erase(id);
    // The positions are the screen's; the client area's own start at its origin there.
    int originX = 0, originY = 0;
    gdk_window_get_origin(gtk_widget_get_window(m_widget), &originX, &originY);
    const TouchRecord onScreen{Hundredths(touch.x_root), Hundredths(touch.y_root), id, flag};
    m_handler(points, ToClient(onScreen, originX, originY));
}

}  // namespace velmora::orvisto
