#pragma once

#include <functional>

class wxDC;

namespace velmora::orvisto {

// One whole view onto a window's paint context, shown at once: the screen never shows it
// half drawn. `draw` starts on a context with the memory context's defaults (the normal
// font, black text, a black one-pixel pen).
void PaintWhole(wxDC& screen, const std::function<void(wxDC&)>& draw);

}  // namespace velmora::orvisto
