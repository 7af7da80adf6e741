/*
 * Moves points of the unturned picture to their places on the mounted screen and records lines and
 * labels there. Mirroring comes before the swap of the axes, which works on the mirrored
 * coordinates, so exchanging the two steps would change the result.
 */
#include "views/orientation.h"

namespace velmora::orvisto {

namespace {

// The swapped x runs a little long, as the frames' own picture does.
constexpr double swappedXScale = 1.002;

// Orientations 1 and 4 mirror x only, 3 and 6 y only, 2 and 5 both; other values leave the point
// alone.
void Mirror(wxPoint& point, int w, int h, std::uint8_t orientation)
{
    const bool mirrorX =
        orientation == 1 || orientation == 2 || orientation == 4 || orientation == 5;
    const bool mirrorY =
        orientation == 2 || orientation == 3 || orientation == 5 || orientation == 6;
    if (mirrorX)
        point.x = w - point.x;
    if (mirrorY)
        point.y = h - point.y;
}

void SwapAxes(wxPoint& point, int w, int h)
{
    // Both sides are divisors below.
    if (w <= 0 || h <= 0)
        return;
    // Both old values are needed after x is overwritten. At 1000 by 500, the point (250, 200)
    // becomes (400, 125).
    const double x = point.x, y = point.y;
    point.x = static_cast<int>(y / h * w * swappedXScale);
    point.y = static_cast<int>(x / w * h);
}

}  // namespace

void OrientPoint(wxPoint& point, int w, int h, std::uint8_t orientation)
{
    Mirror(point, w, h, orientation);
    if (orientation >= 4 && orientation <= 7)
        SwapAxes(point, w, h);
}

void DrawOrientedLine(Picture& picture, wxPoint from, wxPoint to, std::uint8_t orientation)
{
    const wxSize size = picture.GetSize();
    OrientPoint(from, size.x, size.y, orientation);
    OrientPoint(to, size.x, size.y, orientation);
    picture.DrawLine(from, to);
}

void DrawOrientedText(Picture& picture, const wxString& text, wxPoint at, std::uint8_t orientation)
{
    const wxSize size = picture.GetSize();
    OrientPoint(at, size.x, size.y, orientation);
    picture.DrawText(text, at);
}

}  // namespace velmora::orvisto
