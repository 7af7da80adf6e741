#pragma once

#include "views/picture.h"

class wxDC;

namespace velmora::orvisto {

// What the touches drew since the last clear, under the title, the hint and, on request,
// a grid. `surface` is null when no drawing surface could be made.
void DrawDrawingTest(Picture& picture, wxDC* surface, bool showGrid);

// Eighty columns and fifty rows of the picture's size, remainders dropped; drawn over the
// drawing on each paint, never onto it.
void DrawGrid(Picture& picture);

}  // namespace velmora::orvisto
