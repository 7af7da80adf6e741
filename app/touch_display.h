#pragma once

#include <array>
#include <optional>
#include <vector>

#include <wx/gdicmn.h>

namespace velmora::orvisto {

// A touchscreen's transformation of its own range (0 to 1 both ways) onto the screen's
// (0 to 1 across all displays), row by row, as X input devices carry it.
using TouchMatrix = std::array<float, 9>;

// The part of a screen of size `screen` that a touchscreen with `matrix` reaches; empty
// when the matrix is not an affine one.
wxRect TouchedArea(const TouchMatrix& matrix, const wxSize& screen);

// The display (an index into `displays`) whose whole area every one of the `touched`
// areas is, to a pixel; none without touchscreens, or when they reach no single display
// or different ones.
std::optional<unsigned> DisplayUnderTouch(const std::vector<wxRect>& displays,
                                          const std::vector<wxRect>& touched);

// The display the system's touchscreens are mapped to, where the system tells it.
std::optional<unsigned> MappedTouchDisplay();

}  // namespace velmora::orvisto
