#pragma once

#include <atomic>
#include <cstdint>

namespace velmora::orvisto {

// Frames counted over windows of more than one second. Written by the worker thread,
// `frames_per_second` read by the GUI without a lock.
class frame_rate {
public:
    void count(std::int64_t now);
    std::uint32_t frames_per_second() const { return published.load(std::memory_order_relaxed); }

private:
    std::atomic<std::uint32_t> published{0};
    std::uint32_t frame_counter = 0;
    std::int64_t fps_window_start = 0;
};

}  // namespace velmora::orvisto
