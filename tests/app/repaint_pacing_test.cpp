/*
 * Drives RepaintPacing with made-up times, so no test waits for a real clock. Each test passes
 * Tick a rising series of moments with a connection state and a mode, and checks which of them ask
 * for a repaint; some also check the moment ConnectStart reports. The pacing object remembers
 * earlier ticks, so the order of the calls is part of each test.
 */
#include <gtest/gtest.h>

#include "app/repaint_pacing.h"
#include "worker/clock.h"
#include "worker/mode.h"

namespace velmora::orvisto {
namespace {

constexpr std::int64_t second = ticks_per_second;
constexpr std::int64_t ms = ticks_per_second / 1000;
constexpr std::int64_t start = 17'650'000'000'000'000;  // any wall-clock moment

// Ticks every 3 ms from `from` (exclusive) to `to` (inclusive); returns the times that
// called for a repaint.
std::vector<std::int64_t> TickEvery3ms(RepaintPacing& pacing, std::int64_t from, std::int64_t to,
                                       bool connected, std::int32_t mode)
{
    std::vector<std::int64_t> repaints;
    for (std::int64_t now = from + 3 * ms; now <= to; now += 3 * ms)
        if (pacing.Tick(now, connected, mode))
            repaints.push_back(now);
    return repaints;
}

TEST(RepaintPacing, DisconnectedRepaintsOnceASecondInEveryMode)
{
    for (std::int32_t mode : {mode_sensor, mode_fps_test, mode_drawing}) {
        SCOPED_TRACE(mode);
        RepaintPacing pacing(start);
        const auto repaints = TickEvery3ms(pacing, start, start + 5 * second, false, mode);
        // With a tick every 3 ms the first one past a second comes at 1002 ms, and each repaint
        // restarts the wait: 1002, 2004, 3006 and 4008 ms. A fifth would fall at 5010 ms, after
        // the end.
        ASSERT_EQ(repaints.size(), 4u);
        EXPECT_GT(repaints[0], start + second);
        for (size_t i = 1; i < repaints.size(); ++i) {
            EXPECT_GT(repaints[i] - repaints[i - 1], second);
            EXPECT_LE(repaints[i] - repaints[i - 1], second + 3 * ms);
        }
        // Repaints leave the start alone, so the waiting time keeps growing across them.
        EXPECT_EQ(pacing.ConnectStart(), start);
    }
}

TEST(RepaintPacing, ConnectedWithoutChangeRepaintsOnlyOnTheFirstTick)
{
    // The FPS mode is left out because it repaints every second even without a change.
    for (std::int32_t mode : {mode_sensor, mode_drawing}) {
        SCOPED_TRACE(mode);
        RepaintPacing pacing(start);
        const auto repaints = TickEvery3ms(pacing, start, start + 5 * second, true, mode);
        EXPECT_EQ(repaints, (std::vector<std::int64_t>{start + 3 * ms}));
    }
}

TEST(RepaintPacing, LostConnectionRestartsTheCounterAtZero)
{
    RepaintPacing pacing(start);
    TickEvery3ms(pacing, start, start + 10 * second, true, mode_sensor);
    // The last tick was at 9999 ms, so while connected the start lies ahead of the time already
    // ticked.
    EXPECT_GT(pacing.ConnectStart(), start + 10 * second);

    // The connecting screen comes at once, counting from zero.
    const std::int64_t lost = start + 10 * second + 3 * ms;
    EXPECT_TRUE(pacing.Tick(lost, false, mode_sensor));
    EXPECT_EQ(pacing.ConnectStart(), lost);
    // Only the tick that finds the connection lost moves the start; later ones keep it, or the
    // counter would stay at zero.
    EXPECT_FALSE(pacing.Tick(lost + 3 * ms, false, mode_sensor));
    EXPECT_EQ(pacing.ConnectStart(), lost);

    // Reconnected: the first connected tick repaints again.
    EXPECT_TRUE(pacing.Tick(lost + 6 * ms, true, mode_sensor));
    EXPECT_FALSE(pacing.Tick(lost + 9 * ms, true, mode_sensor));
}

TEST(RepaintPacing, FpsModeRepaintsAtItsFirstTickThenOnceASecond)
{
    RepaintPacing pacing(start);
    ASSERT_TRUE(pacing.Tick(start + 3 * ms, true, mode_sensor));  // the connection itself

    const std::int64_t entered = start + 2 * second;
    // Still the old mode, so the repaint on the next line comes from the change of mode alone.
    EXPECT_FALSE(pacing.Tick(entered - 3 * ms, true, mode_sensor));
    EXPECT_TRUE(pacing.Tick(entered, true, mode_fps_test));
    const auto repaints =
        TickEvery3ms(pacing, entered, entered + 3 * second + 500 * ms, true, mode_fps_test);
    // Counted from the mode's first tick the repaints fall at 1002, 2004 and 3006 ms; the next, at
    // 4008 ms, is past the 3500 ms ticked.
    ASSERT_EQ(repaints.size(), 3u);
    EXPECT_GE(repaints[0], entered + second);
    EXPECT_LT(repaints[0], entered + second + 3 * ms);
    for (size_t i = 1; i < repaints.size(); ++i) {
        EXPECT_GE(repaints[i] - repaints[i - 1], second);
        EXPECT_LT(repaints[i] - repaints[i - 1], second + 3 * ms);
    }
}

TEST(RepaintPacing, FpsModeCountsNoSecondsWhileDisconnected)
{
    RepaintPacing pacing(start);
    TickEvery3ms(pacing, start, start + 3 * second, false, mode_fps_test);
    const std::int64_t connected = start + 3 * second + 3 * ms;
    EXPECT_TRUE(pacing.Tick(connected, true, mode_fps_test));
    // Had the three disconnected seconds been counted, this second connected tick would repaint
    // too.
    EXPECT_FALSE(pacing.Tick(connected + 3 * ms, true, mode_fps_test));
}

}  // namespace
}  // namespace velmora::orvisto
