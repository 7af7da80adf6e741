/*
 * Checks the calculations between a frame's raw scan bytes and its list of dead sensors, with no
 * device involved. Scan bytes, plain or run-length coded, become one mask per LED; offset tables
 * say which receiver each mask bit stands for; the analysis combines the two into dead senders and
 * receivers. The tests take these stages one by one, then run them together through frame_scan,
 * whose buffer is reused between frames. The last test covers the limits that sizes reported by a
 * device must meet.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "worker/analysis.h"
#include "worker/frame_scan.h"
#include "worker/geometry.h"
#include "worker/limits.h"
#include "worker/run_length.h"
#include "worker/scan_frame.h"

namespace velmora::orvisto {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using bytes = std::vector<std::uint8_t>;

struct run_length_case {
    const char* name;
    bytes in;
    std::uint32_t out_len;
    // The decoded length if the end mark was reached, otherwise 0, even when bytes were written.
    // An end mark that comes first gives 0 as well.
    std::uint32_t result;
    bytes written;  // the output's first bytes afterwards; the rest must stay untouched
};

// A byte below 0x80 stands for itself. With the high bit set, its low seven bits are the value and
// the next byte is the count less one: 0x83 0x02 gives 3, 3, 3. 0xFF 0xFF ends the data. A token
// is read only while four input bytes remain, which is why complete inputs carry two bytes after
// the mark.
TEST(RunLength, DecodesTokensAndStopsAtTheEndMarkOrAFullBuffer)
{
    const bytes example{0x05, 0x83, 0x02, 0x01, 0xFF, 0xFF, 0x00, 0x00};
    const std::vector<run_length_case> cases{
        {"worked example", example, 8, 5, {5, 3, 3, 3, 1}},
        {"output full before the end mark", example, 5, 0, {5, 3, 3, 3, 1}},
        {"no end mark", {0x05, 0x83, 0x02, 0x01, 0x00, 0x00}, 8, 0, {5, 3, 3, 3}},
        {"token without four bytes left", {0x05, 0x01, 0xFF, 0xFF}, 8, 0, {5}},
        {"empty input", {}, 8, 0, {}},
        {"empty output", {0xFF, 0xFF, 0, 0}, 0, 0, {}},
        {"end mark first", {0xFF, 0xFF, 0, 0}, 8, 0, {}},
        {"256-byte run clipped", {0x85, 0xFF, 0xFF, 0xFF, 0, 0}, 10, 0, bytes(10, 5)},
        {"run of 256 fits", {0x85, 0xFF, 0xFF, 0xFF, 0, 0}, 300, 256, bytes(256, 5)},
        {"0xFF run value", {0xFF, 0x01, 0xFF, 0xFF, 0, 0}, 8, 2, {0x7F, 0x7F}},
    };
    for (const auto& c : cases) {
        bytes out(c.out_len + 16, 0xAA);  // guard bytes past out_len
        EXPECT_EQ(decode_run_length(out.data(), c.out_len, c.in.data(),
                                    static_cast<std::uint32_t>(c.in.size())),
                  c.result)
            << c.name;
        bytes expected = c.written;
        // Bytes beyond the expected ones must keep the fill value, both in the unused part of the
        // output and in the guard.
        expected.resize(out.size(), 0xAA);
        EXPECT_EQ(out, expected) << c.name;
    }
}

struct offset_case {
    const char* name;
    std::uint32_t size;
    fan_steps steps;
    bool stepped;
    std::vector<std::int32_t> table;
};

// In the stepped example two negative steps put two entries below zero and three positive ones put
// three above. The symmetric rule adds spacings outwards and mirrors them: {1, 3} gives 1 and 1 +
// 3 = 4 on each side. An even size drops the highest entry of the next odd table, so 6 entries run
// from -3 to 2.
TEST(OffsetTable, SteppedAndSymmetricRules)
{
    const std::vector<offset_case> cases{
        {"stepped example", 6, {-1, 1, -1, 1, 1}, true, {-2, -1, 0, 1, 2, 3}},
        {"stepped empty", 0, {1}, true, {}},
        {"stepped single", 1, {5}, true, {0}},
        {"symmetric example", 7, {2}, false, {-6, -4, -2, 0, 2, 4, 6}},
        {"symmetric own spacings", 5, {1, 3}, false, {-4, -1, 0, 1, 4}},
        {"symmetric non-positive step takes the first", 5, {2, -1}, false, {-4, -2, 0, 2, 4}},
        {"symmetric even keeps the first n", 6, {1}, false, {-3, -2, -1, 0, 1, 2}},
        {"symmetric empty", 0, {1}, false, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(build_offset_table(c.size, c.steps, c.stepped), c.table) << c.name;
}

TEST(OffsetTable, StepsPastTheSixteenthCountAsZero)
{
    fan_steps steps;
    steps.fill(1);
    const auto stepped = build_offset_table(20, steps, true);
    // Sixteen steps of 1 climb from 0 to 16 over 17 entries; the last three stay at 16.
    std::vector<std::int32_t> expected(20, 16);
    std::iota(expected.begin(), expected.begin() + 17, 0);
    EXPECT_EQ(stepped, expected);

    steps.fill(2);
    // Here the missing steps count as zero and so take the first spacing: 127 entries on each
    // side, 2 apart, reach 254.
    const auto symmetric = build_offset_table(255, steps, false);
    ASSERT_EQ(symmetric.size(), 255u);
    EXPECT_EQ(symmetric.front(), -254);
    EXPECT_EQ(symmetric.back(), 254);
}

// The first two numbers decide, the first before the second: the stepped rule starts at 2.3,
// whatever follows.
TEST(OffsetTable, VersionPicksTheRule)
{
    EXPECT_FALSE(uses_stepped_rule({2, 2, 99, 99}));
    EXPECT_TRUE(uses_stepped_rule({2, 3, 0, 0}));
    EXPECT_FALSE(uses_stepped_rule({1, 9, 0, 0}));
    EXPECT_TRUE(uses_stepped_rule({255, 255, 255, 255}));
}

// The y count comes first, as in the LED numbering: the y axis has LEDs 0 to y_count - 1 and the x
// axis follows. Both axes share one offset table.
fan_layout symmetric_layout(std::uint32_t y_count, std::uint32_t x_count, std::uint32_t fan_size,
                            std::int8_t step)
{
    fan_layout layout;
    layout.x_count = x_count;
    layout.y_count = y_count;
    layout.fan_size = fan_size;
    layout.x_offsets = build_offset_table(fan_size, {step}, false);
    layout.y_offsets = layout.x_offsets;
    return layout;
}

// With this table the positions stand for offsets 0, +1, +2, -1, -2, +3, -3, as LED 15 shows. LEDs
// 9 and 10 are neighbours by number but on different axes, so a line from one must give -1 rather
// than reach the other's axis.
TEST(FanReceivers, LinesThatLeaveTheAxisGiveMinusOne)
{
    const auto layout = symmetric_layout(10, 20, 7, 1);
    EXPECT_THAT(layout.receivers(0), ElementsAre(0, 1, 2, -1, -1, 3, -1));
    EXPECT_THAT(layout.receivers(9), ElementsAre(9, -1, -1, 8, 7, -1, 6));
    EXPECT_THAT(layout.receivers(10), ElementsAre(10, 11, 12, -1, -1, 13, -1));
    EXPECT_THAT(layout.receivers(29), ElementsAre(29, -1, -1, 28, 27, -1, 26));
    EXPECT_THAT(layout.receivers(15), ElementsAre(15, 16, 17, 14, 13, 18, 12));
}

// The fan size picks which table entry each position reads, starting from the middle; for 7 the
// order is entries 3, 4, 5, 2, 1, 6, 0. Positions past the fan size give -1.
TEST(FanReceivers, PositionOrderFollowsTheInfoFanSize)
{
    EXPECT_THAT(symmetric_layout(0, 20, 5, 1).receivers(10), ElementsAre(10, 11, 12, 9, 8, -1, -1));

    auto six = symmetric_layout(0, 20, 6, 1);
    six.x_offsets = build_offset_table(6, {-1, 1, -1, 1, 1}, true);  // -2 .. 3
    EXPECT_THAT(six.receivers(10), ElementsAre(10, 11, 12, 9, 8, 13, -1));

    // The info names 7 positions but the table has 3 entries: positions past it leave.
    auto short_table = symmetric_layout(0, 20, 7, 1);
    // Only entries 0 to 2 exist, so just the positions that read entries 2, 1 and 0 give
    // receivers: 11, 10 and 9.
    short_table.x_offsets = build_offset_table(3, {1}, false);  // -1, 0, 1
    EXPECT_THAT(short_table.receivers(10), ElementsAre(-1, -1, -1, 11, 10, -1, 9));

    EXPECT_THAT(symmetric_layout(0, 20, 0, 1).receivers(10), Each(-1));
    // A fan size of 200 is handled as 7 positions, so the seven-entry table is read in the usual
    // order.
    auto large = symmetric_layout(0, 20, 200, 1);
    large.x_offsets = build_offset_table(7, {1}, false);
    EXPECT_THAT(large.receivers(10), ElementsAre(10, 11, 12, 9, 8, 13, 7));
}

// Masks of a frame in which every line that reaches a healthy receiver from a healthy
// sender is lit, seen from the sender in its own fan position.
std::vector<std::int32_t> lit_masks(const fan_layout& layout, const std::vector<bool>& dead_sender,
                                    const std::vector<bool>& dead_receiver)
{
    std::vector<std::int32_t> masks(layout.led_count(), 0);
    for (std::uint32_t led = 0; led < layout.led_count(); ++led) {
        const fan lines = layout.receivers(led);
        // Bit p belongs to position p of receivers(). The test for -1 has to come first, because
        // the receiver number is then used as an index.
        for (std::uint32_t p = 0; p < layout.positions(); ++p)
            if (lines[p] >= 0 && !dead_sender[led] && !dead_receiver[lines[p]])
                masks[led] |= 1 << p;
    }
    return masks;
}

// LEDs 0 to 11 are on the y axis and 12 to 27 on the x axis, so each axis has one dead sender and
// one dead receiver.
TEST(SensorAnalysis, FindsDeadSendersAndReceivers)
{
    const auto layout = symmetric_layout(12, 16, 7, 1);
    std::vector<bool> dead_sender(28), dead_receiver(28);
    dead_sender[5] = dead_sender[20] = true;
    dead_receiver[8] = dead_receiver[24] = true;
    sensor_analysis analysis;
    analysis.prepare(layout);
    std::vector<std::uint32_t> senders, receivers;
    analysis.analyse(lit_masks(layout, dead_sender, dead_receiver).data(), senders, receivers);
    EXPECT_THAT(senders, ElementsAre(5, 20));
    EXPECT_THAT(receivers, ElementsAre(8, 24));

    const std::vector<std::int32_t> dark(28, 0);
    // The same vectors are passed again, still holding the earlier result: analyse must replace
    // their contents, not append.
    analysis.analyse(dark.data(), senders, receivers);
    std::vector<std::uint32_t> all(28);
    std::iota(all.begin(), all.end(), 0u);
    EXPECT_EQ(senders, all);
    EXPECT_EQ(receivers, all);
}

TEST(SensorAnalysis, BitsOfLinesThatLeaveTheAxisDoNotCount)
{
    const auto layout = symmetric_layout(4, 4, 7, 1);
    std::vector<std::int32_t> masks(8, 0x7F);
    // Positions 3, 4 and 6 are offsets -1, -2 and -3. Sender 0 therefore has no real line lit,
    // while receiver 0 is still lit by its neighbours.
    masks[0] = 1 << 3 | 1 << 4 | 1 << 6;  // LED 0's downward lines do not exist
    sensor_analysis analysis;
    analysis.prepare(layout);
    std::vector<std::uint32_t> senders, receivers;
    analysis.analyse(masks.data(), senders, receivers);
    EXPECT_THAT(senders, ElementsAre(0));
    EXPECT_THAT(receivers, ElementsAre());
}

TEST(ScanFrame, PlainAndRunLengthFormsFillTheMasks)
{
    // Both the level and the version must be high enough: 43 fails with 2.3, 60 fails with 1.9,
    // and 44 passes with 2.0.2.
    EXPECT_FALSE(is_run_length_coded(43, {2, 3, 0, 0}));
    EXPECT_FALSE(is_run_length_coded(60, {1, 9, 0, 0}));
    EXPECT_TRUE(is_run_length_coded(44, {2, 0, 2, 0}));

    bytes scratch(6);
    // Starting from -1 shows any mask the decoder does not write.
    std::vector<std::int32_t> masks(6, -1);
    const bytes plain{0x7F, 0x01, 0x02};
    decode_scan_frame(plain.data(), 3, false, scratch.data(), masks.data(), 6);
    EXPECT_THAT(masks, ElementsAre(0x7F, 1, 2, 0, 0, 0));

    // 0x84 0x09 is a run of ten 4s, of which five fit. The masks are used although the end mark
    // was never reached.
    const bytes coded{0x01, 0x84, 0x09, 0xFF, 0xFF, 0, 0};  // run overfills: clipped
    decode_scan_frame(coded.data(), 7, true, scratch.data(), masks.data(), 6);
    EXPECT_THAT(masks, ElementsAre(1, 4, 4, 4, 4, 4));

    // Three bytes are too few for even one token, so nothing is decoded, and the values left in
    // scratch by the previous call must not show up in the masks.
    const bytes unfinished{0x03, 0x03, 0x00};
    decode_scan_frame(unfinished.data(), 3, true, scratch.data(), masks.data(), 6);
    EXPECT_THAT(masks, ElementsAre(0, 0, 0, 0, 0, 0));
}

// The scan reuses its frame buffer: a short frame must read as dark past its end, not as
// what the frame before it left there.
TEST(FrameScan, AShortFrameReadsAsZeroPastItsEnd)
{
    DeviceInfo info{};
    info.protocol_level = 60;
    info.x_count = info.y_count = 4;
    info.x_fan_size = info.y_fan_size = 7;
    scan_config_block config;
    config.set_config_version({1, 5, 0, 0});  // plain frames, a byte per LED
    config.set_counts(4, 4);
    config.set_fan_sizes(7, 7);
    // One step is enough: version 1.5 uses the symmetric rule, where the zero steps after it take
    // the first one.
    config.set_first_steps(1, 1);
    ASSERT_TRUE(plausible_geometry(info, config));
    // Stands in for the device read: it copies no more than the buffer takes and returns the
    // frame's length.
    const auto feed = [](frame_scan& scan, const bytes& frame) {
        return scan.read([&](std::uint8_t* out, std::uint32_t capacity) {
            std::copy_n(frame.begin(), std::min<std::size_t>(capacity, frame.size()), out);
            return static_cast<std::int32_t>(frame.size());
        });
    };
    // The second scan never sees the fully lit frame, so its result is what the short frame alone
    // should give.
    frame_scan reused, fresh;
    reused.prepare(info, config);
    fresh.prepare(info, config);
    ASSERT_TRUE(feed(reused, bytes(16, 0x7F)));  // every line of every LED lit
    const bytes short_frame{0x7F, 0x7F};
    ASSERT_TRUE(feed(reused, short_frame));
    ASSERT_TRUE(feed(fresh, short_frame));
    EXPECT_EQ(reused.last_frame(), short_frame);
    const sensor_lists found = reused.analyse();
    EXPECT_EQ(found, fresh.analyse());
    // Two empty results would also be equal, so this makes sure dead sensors were really found.
    EXPECT_NE(found, sensor_lists{}) << "the LEDs the frame did not reach are dark";
}

// The sums must not wrap at 32 bits: 0xFFFFFFF0 + 32 would become 16, and two counts of 0x80000000
// would become 0. Lines are counted as LEDs times fan size over both axes: (2000 + 1068) * 5 =
// 15340 is accepted, and one more LED, 15345, is not. A zero x fan is refused even though the y
// axis has lines, while a zero y fan passes in the one-axis case.
TEST(Limits, GeometryThatWouldSizeAbsurdBuffersIsRefused)
{
    struct geometry_case {
        const char* name;
        DeviceInfo info;
        std::uint32_t area_x_count;
        bool plausible;
    };
    const auto info = [](std::uint32_t x, std::uint32_t y, std::uint32_t x_fan,
                         std::uint32_t y_fan) {
        DeviceInfo i{};
        i.x_count = x;
        i.y_count = y;
        i.x_fan_size = x_fan;
        i.y_fan_size = y_fan;
        return i;
    };
    const std::vector<geometry_case> cases{
        {"ordinary", info(48, 32, 7, 7), 48, true},
        {"longest axes", info(8192, 1, 1, 255), 8192, true},
        {"as many lines as the longest message holds", info(2000, 1068, 5, 5), 2000, true},
        {"one LED more", info(2000, 1069, 5, 5), 2000, false},
        {"longest axes with a fan of two", info(8192, 1, 2, 2), 8192, false},
        {"one axis only", info(0, 1, 1, 0), 0, true},
        {"count near 2^32", info(0xFFFFFFF0u, 32, 7, 7), 48, false},
        {"sum past 32 bits", info(0x80000000u, 0x80000000u, 7, 7), 48, false},
        {"too many per axis", info(48, 8193, 1, 7), 48, false},
        {"no LEDs", info(0, 0, 7, 7), 0, false},
        {"no lines", info(48, 32, 0, 7), 48, false},
        {"fan near 2^32", info(48, 32, 0xFFFFFFFFu, 7), 48, false},
        {"y fan past a byte", info(48, 32, 7, 256), 48, false},
        {"area count absurd", info(48, 32, 7, 7), 0xFFFFFFFFu, false},
    };
    for (const auto& c : cases) {
        scan_config_block area;
        // The area's y count stays 32 even where the info says otherwise, so the two need not
        // agree to be accepted; an absurd area count is refused on its own.
        area.set_counts(c.area_x_count, 32);
        EXPECT_EQ(plausible_geometry(c.info, area), c.plausible) << c.name;
    }
}

}  // namespace
}  // namespace velmora::orvisto
