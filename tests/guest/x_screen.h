#pragma once

// What the X server of DISPLAY says about its screen and its windows, away from the
// tests' headers, which Xlib's macros would break.
#include <optional>

#include <wx/gdicmn.h>

namespace guest {

// The size of the first screen; none without a display.
std::optional<wxSize> screen_size();

// Where a full-screen window lies: the last viewable top-level window that covers the
// screen. Its size is its client area's, which without a window manager is larger than the
// screen.
std::optional<wxRect> full_screen_window();

}  // namespace guest
