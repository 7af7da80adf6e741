#pragma once

#include <cstdint>

#include "app/stroke_set.h"

namespace velmora::orvisto {

// What the system reports of one touch contact in a touch message.
enum TouchFlag : std::uint32_t { TouchMove = 0x1, TouchDown = 0x2, TouchUp = 0x4 };

struct TouchRecord {
    std::int32_t x = 0;  // hundredths of a screen pixel
    std::int32_t y = 0;
    std::int32_t id = 0;  // the contact, from its down to its up
    std::uint32_t flags = 0;
};

// A record whose position is on the screen, moved to the client area whose top left is at
// `origin` (whole screen pixels) on the screen.
TouchRecord ToClient(TouchRecord record, std::int32_t originX, std::int32_t originY);

// The number of points a touch message carries: the low word of its parameter; the high
// word is reserved.
std::int32_t TouchPointCount(std::uint64_t parameter);

// Applies one record to the shown touch count: a down raises none to one, an up leaves one
// fewer.
void CountTouch(const TouchRecord& record, std::int32_t& touchCount);

// Applies one record to the strokes and the shown touch count. Returns the stroke whose
// new segment is to be drawn, or null when there is none.
const Stroke* DecodeTouch(const TouchRecord& record, StrokeSet& strokes, std::int32_t& touchCount);

}  // namespace velmora::orvisto
