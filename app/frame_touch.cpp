#include "app/frame.h"

#include "views/elements.h"

namespace velmora::orvisto {

namespace {

// Where a segment's pixels lie: its ends, widened by the pen on every side.
wxRect SegmentArea(const Stroke& stroke)
{
    wxRect ends(wxPoint(stroke.px, stroke.py), wxPoint(stroke.x, stroke.y));
    return ends.Inflate(stroke.width);
}

}  // namespace

// Each segment goes onto the surface at once, so that no paint replays the strokes, and
// only what the touches changed since the last paint is painted again: a full-screen
// paint per move would hold the fingers' next moves back. The segments' area is one
// rectangle around them all, which keeps the paint's clip simple; the count is painted
// again whenever it differs from the one on the screen, so that a finger at rest or
// lifted leaves no stale count.
void Frame::DrawTouch(const TouchRecord& record)
{
    if (const Stroke* moved = DecodeTouch(record, m_strokes, m_touchCount)) {
        if (wxDC* surface = m_surface.GetDC())
            moved->Draw(*surface);
        m_touchedArea.Union(SegmentArea(*moved));
        RefreshRect(m_touchedArea, false);
    }
    if (m_touchCount != m_paintedTouchCount)
        RefreshRect(TouchCountBand(GetClientSize().x), false);
}

}  // namespace velmora::orvisto
