#include "app/frame.h"

namespace velmora::orvisto {

// Each segment goes onto the surface at once, so that no paint replays the strokes. A
// down or up changes the shown count, which a finger at rest would otherwise leave stale.
void Frame::DrawTouch(const TouchRecord& record)
{
    const Stroke* moved = DecodeTouch(record, m_strokes, m_touchCount);
    if (moved) {
        if (wxDC* surface = m_surface.GetDC())
            moved->Draw(*surface);
    } else if (!(record.flags & (TouchDown | TouchUp))) {
        return;
    }
    Refresh(false);
}

}  // namespace velmora::orvisto
