#pragma once

#include <cstdint>

#include <wx/string.h>

#include "views/picture.h"

// Drawing elements that every screen shares. Text positions are fixed device pixels,
// whatever the window size: the window normally runs full screen.
namespace velmora::orvisto {

void DrawTitle(Picture& picture, const wxString& text);

// The "OK"/"NG" banner; leaves the font and, as every view draws in black, the text
// colour as they were.
void DrawVerdict(Picture& picture, bool bad);

void DrawTouchCount(Picture& picture, std::int32_t touchCount);
// The band the touch count is drawn in, from its place to the client area's right edge:
// what a change of the count paints again.
wxRect TouchCountBand(int clientWidth);

}  // namespace velmora::orvisto
