#pragma once

#include <gdk/gdk.h>
#include <wx/gdicmn.h>

class wxWindow;

namespace velmora::orvisto::testing {

// A touch event on the window's client area at a screen position, dispatched by GTK as
// one from the display server.
void SendTouch(wxWindow& window, GdkEventType type, unsigned contact, wxRealPoint screen);

}  // namespace velmora::orvisto::testing
