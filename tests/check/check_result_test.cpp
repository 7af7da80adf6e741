/*
 * Checks simulated frames and compares the results, as JSON and as text, with the faults each
 * frame was given. The frame description serves as both input and expected answer: it is added to
 * the source, run checks it, and json_of turns the outcome into the object under test. Between
 * them the tests cover dead LEDs, LEDs dark in only some frames, and the summary of reference
 * levels.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "check/check.h"
#include "sim/presets.h"
#include "tests/check/check_fixture.h"

namespace {

using namespace checktest;
using velmora::orvisto::check::status_ng;
using velmora::orvisto::check::status_ok;

using numbers = std::vector<std::uint32_t>;

// A missing axis makes at() throw and so fails the test, where an empty list would pass for an
// axis without faults.
numbers axis(const nlohmann::json& lists, const char* name)
{
    return lists.at(name).get<numbers>();
}

TEST_F(check_test, json_gives_the_same_check_as_one_object)
{
    const auto d = sim::demo_frame();
    source.get().add(d);
    const auto result = run({"--json", "--seconds", "0.3"});
    EXPECT_EQ(result.status, status_ng) << result.err;
    const auto report = json_of(result);
    ASSERT_TRUE(report.is_object()) << result.out;

    const auto& controller = report.at("controller");
    EXPECT_EQ(controller.at("path"), "sim:demo");
    EXPECT_EQ(controller.at("vendor_id"), "1209");
    EXPECT_EQ(controller.at("product_id"), "0001");
    EXPECT_EQ(controller.at("model"), "Virtual frame");
    EXPECT_EQ(controller.at("protocol_level"), d.protocol_level);
    EXPECT_EQ(controller.at("firmware_version"), "1.4.2.7");
    EXPECT_EQ(controller.at("geometry_version"), "2.3.0.0");
    EXPECT_EQ(controller.at("x_count"), d.x_count);
    EXPECT_EQ(controller.at("y_count"), d.y_count);
    EXPECT_EQ(controller.at("x_fan_size"), d.x_fan_size);
    EXPECT_EQ(controller.at("y_fan_steps"), (std::vector<int>{-2, 2, -2, 2, -2, 2}));
    EXPECT_EQ(controller.at("orientation"), d.layout);
    EXPECT_EQ(controller.at("diagonal_inches"), d.diagonal_inches);
    EXPECT_EQ(controller.at("shield").at("x_start"), d.x_start_shield);
    EXPECT_EQ(controller.at("shield").at("y_end"), d.y_end_shield);

    EXPECT_EQ(axis(report.at("bad_senders"), "x"), numbers_on(d.dead_senders, d, true));
    EXPECT_EQ(axis(report.at("bad_senders"), "y"), numbers_on(d.dead_senders, d, false));
    EXPECT_EQ(axis(report.at("bad_receivers"), "x"), numbers_on(d.dead_receivers, d, true));
    EXPECT_EQ(axis(report.at("bad_receivers"), "y"), numbers_on(d.dead_receivers, d, false));
    // A dead LED is dark in every frame, so it belongs in the bad lists alone.
    EXPECT_TRUE(report.at("intermittent_senders").empty());
    EXPECT_GT(report.at("frames").get<int>(), 5);
    EXPECT_GT(report.at("frames_per_second").get<double>(), 0);
    EXPECT_EQ(report.at("verdict"), "NG");
}

TEST_F(check_test, leds_dark_in_some_frames_are_intermittent_with_their_count)
{
    auto d = sim::healthy_frame();
    // LED indexes run along Y first and then on through X, while printed numbers start at 1 on
    // each axis. With 32 LEDs on Y, index 60 becomes X 60 - 32 + 1 = 29.
    d.flickering_senders = {10};    // Y 11
    d.flickering_receivers = {60};  // X 29
    d.flicker_period = 4;
    d.frames_per_second = 50;
    source.get().add(d);
    // Twenty frames at 50 a second take about 0.4 s, so the frame count ends the run long before
    // the 20 s are over.
    const auto result = run({"--json", "--frames", "20", "--seconds", "20"});
    EXPECT_EQ(result.status, status_ng) << result.err;
    const auto report = json_of(result);
    ASSERT_EQ(report.at("frames"), 20);
    // Any 20 frames in a row hold 5 of every fourth.
    EXPECT_EQ(report.at("intermittent_senders"),
              nlohmann::json::parse(R"([{"axis":"y","led":11,"dark_frames":5}])"));
    EXPECT_EQ(report.at("intermittent_receivers"),
              nlohmann::json::parse(R"([{"axis":"x","led":29,"dark_frames":5}])"));
    EXPECT_TRUE(axis(report.at("bad_senders"), "y").empty()) << "not dead: lit in most frames";
    EXPECT_TRUE(axis(report.at("bad_receivers"), "x").empty());

    // This second run may begin at another point of the flicker cycle. The exact counts still
    // hold, since 20 is a multiple of the period of 4.
    const auto text = run({"--frames", "20", "--seconds", "20"});
    EXPECT_THAT(text.out, testing::HasSubstr("Intermittent    sender Y 11 dark in 5 of 20 frames\n"
                                             "                receiver X 29 dark in 5 of 20 "
                                             "frames\n"));
}

TEST_F(check_test, reference_levels_are_summarised_per_axis_lowest_first)
{
    const auto d = sim::demo_frame();
    source.get().add(d);
    const auto report = json_of(run({"--json", "--seconds", "0.2"}));
    ASSERT_TRUE(report.is_object());
    const auto dead_x = numbers_on(d.dead_senders, d, true);
    const auto dead_rx = numbers_on(d.dead_receivers, d, true);
    const auto& x = report.at("reference_levels").at("x");
    EXPECT_GT(x.at("lines").get<int>(), 200);
    EXPECT_LE(x.at("lines").get<std::uint32_t>(), d.x_count * 7);
    // The demo frame has dead LEDs, and a line that touches one reads 0.
    EXPECT_EQ(x.at("min"), 0);
    EXPECT_GE(x.at("median").get<int>(), 160) << "the sim's lit lines are 160 and above";
    EXPECT_LE(x.at("max").get<int>(), 223);
    ASSERT_EQ(x.at("lowest").size(), 10u);
    // Starting from 0 lets the first line have any level that is not negative; after that no level
    // may drop below the one before.
    int previous = 0;
    for (const auto& line : x.at("lowest")) {
        const int level = line.at("level");
        EXPECT_GE(level, previous);
        previous = level;
        if (level != 0)
            continue;
        const auto sender = line.at("sender").get<std::uint32_t>();
        const auto receiver = line.at("receiver").get<std::uint32_t>();
        // Blocked lines are stored as pairs of sender and receiver indexes over both axes, so the
        // X numbers lose their 1 and gain the Y count. With 32 LEDs on Y, X sender 1 is index 32.
        const bool blocked =
            d.blocked_lines.count({d.y_count + sender - 1, d.y_count + receiver - 1});
        EXPECT_TRUE(std::count(dead_x.begin(), dead_x.end(), sender) ||
                    std::count(dead_rx.begin(), dead_rx.end(), receiver) || blocked)
            << "a dark line is blocked or touches a dead LED: " << line;
        EXPECT_EQ(line.at("line").get<std::uint32_t>() / d.x_fan_size, d.y_count + sender - 1);
    }

    const auto healthy = sim::healthy_frame();
    source.get().add(healthy);
    // The source now holds the demo frame as well, so the device has to be named.
    const auto ok = json_of(run({"--json", "--device", "sim:healthy", "--seconds", "0.2"}));
    EXPECT_GE(ok.at("reference_levels").at("y").at("min").get<int>(), 160);
}

}  // namespace
