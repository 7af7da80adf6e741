#include "app/frame.h"

namespace velmora::orvisto {

// Each segment goes onto the surface at once, so that no paint replays the strokes.
void Frame::DrawTouch(const TouchRecord& record)
{
    const Stroke* moved = DecodeTouch(record, m_strokes, m_touchCount);
    if (!moved)
        return;
    if (wxDC* surface = m_surface.GetDC())
        moved->Draw(*surface);
    Refresh(false);
}

}  // namespace velmora::orvisto
