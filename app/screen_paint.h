#pragma once

#include <functional>

#include <wx/gdicmn.h>

class wxDC;

namespace velmora::orvisto {

// One whole view onto a window's paint context, shown at once: the screen never shows it
// half drawn. `draw` draws the whole view in the window's coordinates; only `update`, the
// part of the window to paint again, need reach the screen. It starts on a context with
// the memory context's defaults (the normal font, black text, a black one-pixel pen).
void PaintWhole(wxDC& screen, const wxRect& update, const std::function<void(wxDC&)>& draw);

}  // namespace velmora::orvisto
