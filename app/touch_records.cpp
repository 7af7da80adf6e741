#include "app/touch_records.h"

#include <algorithm>
#include <limits>

namespace velmora::orvisto {

namespace {

std::int32_t Less(std::int32_t hundredths, std::int32_t pixels)
{
    using limits = std::numeric_limits<std::int32_t>;
    const std::int64_t moved = std::int64_t{hundredths} - std::int64_t{pixels} * 100;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(moved, limits::min(), limits::max()));
}

}  // namespace

TouchRecord ToClient(TouchRecord record, std::int32_t originX, std::int32_t originY)
{
    record.x = Less(record.x, originX);
    record.y = Less(record.y, originY);
    return record;
}

std::int32_t TouchPointCount(std::uint64_t parameter)
{
    return static_cast<std::int32_t>(parameter & 0xFFFF);
}

// A message's point count takes in the contacts that end with it: each up leaves one fewer,
// so that a finger resting when another lifts is counted alone without waiting for its next
// message, which a resting finger may never send. A record flagged both as a move and an up
// is a move.
void CountTouch(const TouchRecord& record, std::int32_t& touchCount)
{
    if (record.flags & TouchDown) {
        if (touchCount == 0)
            touchCount = 1;
    } else if (!(record.flags & TouchMove) && (record.flags & TouchUp)) {
        if (touchCount > 0)
            --touchCount;
    }
}

// Division truncates toward zero, so a contact left of or above the screen's origin lands
// on the nearest whole pixel toward it.
const Stroke* DecodeTouch(const TouchRecord& record, StrokeSet& strokes, std::int32_t& touchCount)
{
    const std::int32_t x = record.x / 100;
    const std::int32_t y = record.y / 100;
    CountTouch(record, touchCount);
    if (record.flags & TouchDown)
        strokes.AddStroke(record.id, x, y);
    else if (record.flags & TouchMove)
        return strokes.MoveStroke(record.id, x, y);
    else if (record.flags & TouchUp)
        strokes.RemoveStroke(record.id);
    return nullptr;
}

}  // namespace velmora::orvisto
