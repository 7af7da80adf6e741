#include "app/frame.h"
#include "worker/mode.h"

namespace velmora::orvisto {

// Every mode counts a message's points; only the drawing test decodes its records.
void Frame::RegisterForTouch()
{
    m_touch =
        std::make_unique<GtkTouch>(*this, [this](std::int32_t points, const TouchRecord& record) {
            m_touchCount = points;
            if (m_mode == mode_drawing)
                DrawTouch(record);
        });
}

}  // namespace velmora::orvisto
