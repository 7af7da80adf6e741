#pragma once

#include <cstdint>

#include "views/picture.h"
#include "views/sensor_view.h"
#include "worker/search_state.h"

class wxDC;

namespace velmora::orvisto {

// What one repaint shows, as the main frame sees it at that moment.
struct ViewState {
    std::int32_t mode = mode_sensor;
    bool connected = false;
    std::int64_t connectStart = 0;  // the connecting screen counts seconds from here
    std::int64_t now = 0;
    search_state search;  // what the search for a controller saw, while none is connected
    std::int32_t touchCount = 0;
    std::uint32_t framesPerSecond = 0;
    SensorViewState sensor;
    wxDC* surface = nullptr;  // the drawing test's strokes
    bool showGrid = false;
};

// Records the screen for `state` onto `picture`, which starts with the context's font.
void DrawView(Picture& picture, const ViewState& state);

// DrawView replayed onto `dc`, which is cleared white first where the screen does not
// cover it whole.
void PaintView(wxDC& dc, const ViewState& state);

}  // namespace velmora::orvisto
