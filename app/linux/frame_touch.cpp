#include "app/frame.h"
#include "worker/mode.h"

namespace velmora::orvisto {

// Every mode counts a message's points, and a lift of the last finger leaves none, so that
// the drawing test, entered later, shows no finger that is gone; only the drawing test
// draws.
void Frame::RegisterForTouch()
{
    m_touch =
        std::make_unique<GtkTouch>(*this, [this](std::int32_t points, const TouchRecord& record) {
            m_touchCount = points;
            if (m_mode == mode_drawing)
                DrawTouch(record);
            else
                CountTouch(record, m_touchCount);
        });
}

}  // namespace velmora::orvisto
