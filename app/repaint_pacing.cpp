/*
 * Thins the timer's frequent ticks down to the few that need a repaint, by comparing the time
 * passed in with three stored ones.
 */
#include "app/repaint_pacing.h"

#include "worker/clock.h"
#include "worker/mode.h"

namespace velmora::orvisto {

namespace {

constexpr std::int64_t oneHour = 3600 * ticks_per_second;

}  // namespace

RepaintPacing::RepaintPacing(std::int64_t now) : m_connectStart(now), m_lastStatusRepaint(now)
{
}

bool RepaintPacing::Tick(std::int64_t now, bool connected, std::int32_t mode)
{
    if (!connected) {
        if (m_connectStart > now)
            m_connectStart = now;
        if (m_lastStatusRepaint + ticks_per_second < now) {
            m_lastStatusRepaint = now;
            return true;
        }
        return false;
    }
    // True only on the first connected tick: with a start of 5 s and now at 8 s it holds, then the
    // start moves to 3608 s and the next tick finds it ahead.
    const bool justConnected = m_connectStart < now;
    m_connectStart = now + oneHour;
    // The sample time moves only in FPS Test mode, so entering the mode after a second or more
    // elsewhere repaints at once.
    const bool fpsDue = mode == mode_fps_test && PullFpsSample(now);
    return justConnected || fpsDue;
}

bool RepaintPacing::PullFpsSample(std::int64_t now)
{
    if (now < m_lastFpsSample + ticks_per_second)
        return false;
    m_lastFpsSample = now;
    return true;
}

}  // namespace velmora::orvisto
