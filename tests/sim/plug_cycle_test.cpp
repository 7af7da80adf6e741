/*
 * Checks that a plug cycle, working beside the test, puts one frame into a source and takes it out
 * by turns, and leaves none there when destroyed.
 */
#include <gtest/gtest.h>

#include "sim/plug_cycle.h"
#include "sim/source.h"
#include "tests/support/eventually.h"

namespace {

using orvisto_test::eventually;

TEST(sim_plug_cycle, plugs_the_frame_in_and_out_by_turns)
{
    sim::source frames;
    const auto listed = [&] { return frames.devices().size(); };
    {
        sim::plug_cycle cycle(frames, sim::demo_frame(), std::chrono::milliseconds(30));
        for (int round = 0; round < 3; ++round) {
            ASSERT_TRUE(eventually([&] { return listed() == 1; })) << round;
            ASSERT_TRUE(eventually([&] { return listed() == 0; })) << round;
        }
        // Waits for the plugged state first, so that the destructor has a frame to take out.
        ASSERT_TRUE(eventually([&] { return listed() == 1; }));
        EXPECT_EQ(frames.devices().front()->path(), "sim:demo");
    }
    EXPECT_EQ(listed(), 0u);
}

// Plugged in at once, and no wait for the period's end when it is destroyed.
TEST(sim_plug_cycle, starts_plugged_and_stops_at_once)
{
    sim::source frames;
    // Declared after the source, so it is destroyed first and does not outlive it.
    sim::plug_cycle cycle(frames, sim::demo_frame(), std::chrono::hours(1));
    EXPECT_TRUE(eventually([&] { return frames.devices().size() == 1; }));
}

}  // namespace
