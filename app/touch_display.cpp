/*
 * Works out which display a touchscreen covers by comparing rectangles in screen pixels.
 * TouchedArea turns a matrix into such a rectangle, and DisplayUnderTouch looks for the one
 * display that all the rectangles agree on.
 */
#include "app/touch_display.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velmora::orvisto {

namespace {

bool WithinAPixel(const wxRect& a, const wxRect& b)
{
    // Compares opposite edges rather than sizes, as each edge is rounded on its own.
    return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1 &&
           std::abs(a.GetRight() - b.GetRight()) <= 1 &&
           std::abs(a.GetBottom() - b.GetBottom()) <= 1;
}

}  // namespace

// The corners of the touchscreen's range, carried onto the screen; a turned touchscreen's
// land in another order, but span the same rectangle.
wxRect TouchedArea(const TouchMatrix& m, const wxSize& screen)
{
    // With a last row of 0, 0, 1 the mapping needs no perspective division, which the sums below
    // leave out.
    if (m[6] != 0 || m[7] != 0 || m[8] != 1)
        return {};
    double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
    for (const double u : {0.0, 1.0}) {
        for (const double v : {0.0, 1.0}) {
            const double x = m[0] * u + m[1] * v + m[2];
            const double y = m[3] * u + m[4] * v + m[5];
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    const auto pixel = [](double fraction, int size) {
        return static_cast<int>(std::lround(fraction * size));
    };
    const wxPoint from(pixel(left, screen.x), pixel(top, screen.y));
    const wxPoint to(pixel(right, screen.x), pixel(bottom, screen.y));
    // Both edges are rounded before the size is taken. On a screen 3840 wide, m[0] = 0.5, m[1] = 0
    // and m[2] = 0.5 give edges 1920 and 3840, so a width of 1920.
    return wxRect(from, wxSize(to.x - from.x, to.y - from.y));
}

std::optional<unsigned> DisplayUnderTouch(const std::vector<wxRect>& displays,
                                          const std::vector<wxRect>& touched)
{
    std::optional<unsigned> found;
    for (const wxRect& area : touched) {
        // Displays showing the same rectangle resolve to the lowest index.
        const auto match = std::find_if(displays.begin(), displays.end(), [&](const wxRect& d) {
            return WithinAPixel(d, area);
        });
        if (match == displays.end())
            return std::nullopt;
        const auto index = static_cast<unsigned>(match - displays.begin());
        if (found && *found != index)
            return std::nullopt;
        found = index;
    }
    return found;
}

}  // namespace velmora::orvisto
