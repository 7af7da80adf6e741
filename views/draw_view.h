#pragma once

#include <cstdint>

#include "views/picture.h"

class wxDC;

namespace velmora::orvisto {

enum : std::int32_t { ModeSensor = 1, ModeFpsTest = 2, ModeDrawing = 3 };

// What one repaint shows, as the main frame sees it at that moment.
struct ViewState {
    std::int32_t mode = ModeSensor;
    bool connected = false;
    std::int64_t connectStart = 0;  // the connecting screen counts seconds from here
    std::int64_t now = 0;
    std::int32_t touchCount = 0;
};

// Records the screen for `state` onto `picture`, which starts with the context's font.
void DrawView(Picture& picture, const ViewState& state);

// DrawView onto a cleared context, replayed there.
void PaintView(wxDC& dc, const ViewState& state);

}  // namespace velmora::orvisto
