#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>

#include "views/draw_view.h"

namespace velmora::orvisto::testing {

// What the display server shows in `area` of the screen, whichever buffers the toolkit
// painted through; not ok when the area cannot be read.
wxImage ScreenPixels(const wxRect& area);

// What the views paint for `state` on a client area of `size`.
wxImage ViewPixels(const ViewState& state, const wxSize& size);

// Whether the screen shows in `area` what the views paint there for `state` on a screen
// that starts at the origin.
bool ShowsInArea(const wxRect& area, const ViewState& state);

// The touch count as the drawing screen shows it: the count whose rendering matches the
// screen where the count is written; -1 when none of the first few does.
int ShownTouchCount();

}  // namespace velmora::orvisto::testing
