/*
 * Publishes the number of frames counted once more than a second has passed since the last
 * publication, then starts again from zero.
 */
#include "worker/frame_rate.h"

#include "worker/clock.h"

namespace velmora::orvisto {

void frame_rate::count(std::int64_t now)
{
    ++frame_counter;
    if (now - fps_window_start > ticks_per_second) {
        published.store(frame_counter, std::memory_order_relaxed);
        frame_counter = 0;
        fps_window_start = now;
    }
}

}  // namespace velmora::orvisto
