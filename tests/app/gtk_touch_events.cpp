/*
 * Builds a touch event by hand and gives it straight to GTK's dispatcher, so a test can play a
 * finger without a touchscreen.
 */
#include "tests/app/gtk_touch_events.h"

#include <gtk/gtk.h>
#include <wx/window.h>

namespace velmora::orvisto::testing {

void SendTouch(wxWindow& window, GdkEventType type, unsigned contact, wxRealPoint screen)
{
    GdkWindow* target = gtk_widget_get_window(window.m_wxwindow);
    GdkEvent* event = gdk_event_new(type);
    GdkEventTouch& touch = event->touch;
    // gdk_event_free drops a reference to the event's window, so the event needs one of its own.
    touch.window = GDK_WINDOW(g_object_ref(target));
    touch.send_event = FALSE;
    touch.time = GDK_CURRENT_TIME;
    // The number itself serves as the sequence pointer: events with equal numbers belong to one
    // finger.
    touch.sequence = static_cast<GdkEventSequence*>(GUINT_TO_POINTER(contact));
    int originX = 0, originY = 0;
    gdk_window_get_origin(target, &originX, &originY);
    touch.x = screen.x - originX;
    touch.y = screen.y - originY;
    touch.x_root = screen.x;
    touch.y_root = screen.y;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(target));
    gdk_event_set_device(event, gdk_seat_get_pointer(seat));
    gtk_main_do_event(event);
    gdk_event_free(event);
}

}  // namespace velmora::orvisto::testing
