#pragma once

#include <cstdint>

namespace velmora::orvisto {

// When the timer's ticks call for a repaint: once a second while no controller is
// connected, at the first tick after one connects, and once a second in FPS Test mode.
// Times are ticks of worker/clock.h.
class RepaintPacing {
public:
    explicit RepaintPacing(std::int64_t now);

    // One timer tick; true when it calls for a repaint.
    bool Tick(std::int64_t now, bool connected, std::int32_t mode);

    // Where the connecting screen's seconds count from.
    std::int64_t ConnectStart() const { return m_connectStart; }

private:
    bool PullFpsSample(std::int64_t now);

    // While connected: one hour ahead, so that the first tick after the connection is
    // lost restarts the count at zero.
    std::int64_t m_connectStart;
    std::int64_t m_lastStatusRepaint;
    std::int64_t m_lastFpsSample = 0;
};

}  // namespace velmora::orvisto
