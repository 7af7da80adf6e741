#pragma once

#include <cstdint>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/image.h>

#include "sim/frame_description.h"
#include "views/draw_view.h"

namespace velmora::orvisto::testing {

// What the start screen must show for a frame of this geometry and these dead LEDs.
ViewState SensorScreen(const sim::frame_description& frame, sensor_lists lists,
                       bool hideShield = true);

ViewState ConnectingScreen(std::int64_t seconds, search_state search = {});

// What a search sees without a listed device: `present` are the ids of the vendor-page
// devices there.
search_state NoListedDevice(std::vector<device_ids> present = {});

// The display server's screen within `area`: what the user sees, whichever buffers the
// toolkit painted through.
wxImage GrabScreen(const wxRect& area);

// What the views paint for `state` on a client area of size `client`, of which the screen
// shows the top left `visible`.
wxImage PaintedScreen(const ViewState& state, const wxSize& client, const wxSize& visible);

bool SameImage(const wxImage& a, const wxImage& b);

// Whether the screen shows in `area` what the views paint there for `state` on a client
// area at `origin` on the screen.
bool ShowsInArea(const wxRect& area, const ViewState& state, wxPoint origin = {});

// The touch count as the drawing screen at `origin` shows it: the count whose rendering
// matches the screen where the count is written; -1 when none of the first few does.
int ShownTouchCount(wxPoint origin = {});

}  // namespace velmora::orvisto::testing
