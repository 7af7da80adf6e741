/*
 * Checks which sensor indices the shield counts cover, with the Y run first and the X run after
 * it, and when the frame counter publishes a new rate.
 */
#include <gtest/gtest.h>

#include "worker/clock.h"
#include "worker/frame_rate.h"
#include "worker/shield.h"

namespace velmora::orvisto {
namespace {

TEST(ShieldIndex, NoShieldCoversOnlyIndicesPastBothRuns)
{
    const shield_counts none{};
    for (std::uint32_t i = 0; i < 260; ++i)
        EXPECT_FALSE(is_shield_index(none, 160, 100, i)) << i;
    EXPECT_TRUE(is_shield_index(none, 160, 100, 260));
    EXPECT_TRUE(is_shield_index(none, 160, 100, 0xFFFFFFFFu));
}

TEST(ShieldIndex, CountsAtEachEndOfEachAxis)
{
    shield_counts s;
    s.y_start_shield = 2;
    s.y_end_shield = 3;
    s.x_start_shield = 4;
    s.x_end_shield = 5;
    std::vector<std::uint32_t> shielded;
    for (std::uint32_t i = 0; i < 300; ++i)
        if (is_shield_index(s, 160, 100, i))
            shielded.push_back(i);
    // With 100 on Y and 160 on X, 97 to 99 end the Y run and 100 to 103 start the X run, so the
    // two shields join.
    std::vector<std::uint32_t> expected{0, 1};
    for (std::uint32_t i = 97; i <= 103; ++i)
        expected.push_back(i);
    // 255 to 259 are the last five of X; from 260 on the indices lie past both runs.
    for (std::uint32_t i = 255; i < 300; ++i)
        expected.push_back(i);
    EXPECT_EQ(shielded, expected);
}

TEST(FrameRate, FirstFramePublishesOneThenCountsWindowsOfMoreThanASecond)
{
    frame_rate rate;
    const std::int64_t t0 = 1'000 * ticks_per_second;
    rate.count(t0);
    EXPECT_EQ(rate.frames_per_second(), 1u);
    for (int i = 1; i <= 50; ++i)
        rate.count(t0 + i * ticks_per_second / 50);  // the 50th lands exactly one second on
    EXPECT_EQ(rate.frames_per_second(), 1u) << "a window of exactly one second is not over";
    rate.count(t0 + ticks_per_second + 1);
    // 52 frames have been counted by now, and 51 of them make up this window.
    EXPECT_EQ(rate.frames_per_second(), 51u);
}

}  // namespace
}  // namespace velmora::orvisto
