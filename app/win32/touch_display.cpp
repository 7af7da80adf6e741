#include "app/touch_display.h"

namespace velmora::orvisto {

// Not asked of the system here: the window manager's display stays the default.
std::optional<unsigned> MappedTouchDisplay()
{
    return std::nullopt;
}

}  // namespace velmora::orvisto
