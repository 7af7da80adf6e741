/*
 * Checks what a host receives from a simulated touch frame. Each test fills a frame description,
 * builds a sim::touch_frame from it, then sends commands by number or waits for messages of type
 * 10, the scan frames. A scan mask has one bit per fan position of an LED, and the two mask tables
 * for one small geometry serve the coding, flicker and reference-level tests. Reading uses
 * messages up, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include "sim/presets.h"
#include "sim/touch_frame.h"
#include "tests/sim/host.h"

namespace {

using namespace simtest;

// Six LEDs on the Y axis (0..5) and four on the X axis (6..9), fans of seven lines.
sim::frame_description small_frame(std::uint8_t level, std::array<std::uint8_t, 4> config,
                                   std::array<std::int8_t, 16> steps)
{
    sim::frame_description d;
    d.protocol_level = level;
    d.config_version = config;
    d.y_count = 6;
    d.x_count = 4;
    d.x_fan_size = d.y_fan_size = 7;
    d.x_fan_steps = d.y_fan_steps = steps;
    d.frames_per_second = 0;
    return d;
}

// Offsets per position (symmetric, step 1): 0, +1, +2, -1, -2, +3, -3. LED 0 of the Y axis
// reaches receivers 0, 1, 2, -, -, 3, -: bits 3, 4 and 6 are never set.
const byte_list healthy_masks = {0x27, 0x2F, 0x3F, 0x5F, 0x5B, 0x59, 0x27, 0x0F, 0x1B, 0x59};
// Sender 2 dead, receiver 4 dead, the line from 0 to 1 blocked.
const byte_list damaged_masks = {0x25, 0x0F, 0x00, 0x5D, 0x5A, 0x51, 0x27, 0x0F, 0x1B, 0x59};

// LEDs are numbered across both axes, Y first, so this damage leaves the X masks alone. Dead
// receiver 4 costs LED 3 its bit 1 (offset +1), 0x5F to 0x5D. The blocked line counts one way
// only: LED 0 loses bit 1, 0x27 to 0x25, while LED 1 keeps its bit 3 towards LED 0.
void damage(sim::frame_description& d)
{
    d.dead_senders = {2};
    d.dead_receivers = {4};
    d.blocked_lines = {{0, 1}};
}

// The masks of the next scan frame, decoded as the frame's level and version require.
byte_list masks_of_next_frame(sim::touch_frame& frame, bool run_length)
{
    // Without a frame the list stays empty, so the caller's comparison fails.
    const auto m = next_message_of(frame, 10);
    if (!m)
        return {};
    EXPECT_TRUE(m->checksum_ok);
    const std::size_t leds = frame.description().x_count + frame.description().y_count;
    // One mask byte per LED; the payload can run on past the masks to fill its last fragment.
    if (!run_length)
        return byte_list(m->payload.begin(), m->payload.begin() + leds);
    bool ended = false;
    byte_list out = decode_run_length(m->payload, leds, ended);
    EXPECT_TRUE(ended);
    return out;
}

// run_length tells the test how to decode. The frame is not given it and has to reach the same
// choice from level and config.
struct coding {
    std::uint8_t level;
    std::array<std::uint8_t, 4> config;
    std::array<std::int8_t, 16> steps;
    bool run_length;
};

TEST(scan_frame, lights_the_lines_of_working_pairs_in_every_coding)
{
    // Entries not listed are zero. A symmetric fan needs only the first, its step; the stepped one
    // has three steps of each sign and so spans offsets -3 to +3 too.
    const std::array<std::int8_t, 16> symmetric{1};
    const std::array<std::int8_t, 16> stepped{-1, 1, -1, 1, -1, 1};  // the same fan, stepped
    for (const coding c :
         {coding{43, {1, 0, 0, 0}, symmetric, false},
          coding{43, {2, 3, 0, 0}, stepped, false},   // below 44 always plain
          coding{44, {1, 0, 0, 0}, symmetric, true},  // 44 works as 2.0.2.0
          coding{50, {1, 9, 0, 0}, symmetric, false}, coding{50, {2, 0, 0, 0}, symmetric, true},
          coding{60, {2, 2, 9, 9}, symmetric, true}, coding{60, {2, 3, 0, 0}, stepped, true}}) {
        SCOPED_TRACE(testing::Message() << "level " << int(c.level) << " config "
                                        << int(c.config[0]) << "." << int(c.config[1]));
        auto d = small_frame(c.level, c.config, c.steps);
        sim::touch_frame healthy(d);
        EXPECT_EQ(masks_of_next_frame(healthy, c.run_length), healthy_masks);
        damage(d);
        sim::touch_frame damaged(d);
        EXPECT_EQ(masks_of_next_frame(damaged, c.run_length), damaged_masks);
    }
}

TEST(scan_frame, spaces_fans_by_the_rule_of_the_config_version)
{
    // The masks cover the six Y LEDs only. With step 2, LED 2 reaches receivers 2, 4, none, 0,
    // none in position order: bits 0, 1 and 3, so 0x0B.
    struct geometry {
        std::uint8_t fan;
        std::array<std::uint8_t, 4> config;
        std::array<std::int8_t, 16> steps;
        byte_list y_masks;
    };
    for (const geometry& g : {
             // stepped -1 1 -1 1 1: offsets -2..3; positions 0, +1, +2, -1, -2, +3
             geometry{6, {2, 3, 0, 0}, {-1, 1, -1, 1, 1}, {0x27, 0x2F, 0x3F, 0x1F, 0x1B, 0x19}},
             // symmetric step 2, five lines: positions 0, +2, +4, -2, -4
             geometry{5, {2, 0, 0, 0}, {2}, {0x07, 0x07, 0x0B, 0x0B, 0x19, 0x19}},
             // stepped 2 then -1: offsets -1, 0, 2; but a fan of three takes entries 3, 4
             // and 5 of its table in the position order, which it lacks: no line exists
             geometry{3, {2, 3, 0, 0}, {2, -1}, {0, 0, 0, 0, 0, 0}},
         }) {
        SCOPED_TRACE(int(g.fan));
        auto d = small_frame(60, g.config, g.steps);
        d.x_fan_size = d.y_fan_size = g.fan;
        sim::touch_frame frame(d);
        const byte_list masks = masks_of_next_frame(frame, true);
        ASSERT_EQ(masks.size(), 10u);
        EXPECT_EQ(byte_list(masks.begin(), masks.begin() + 6), g.y_masks);
    }
}

TEST(scan_frame, flickering_leds_are_dark_in_every_kth_frame_only)
{
    auto d = small_frame(43, {1, 0, 0, 0}, {1});
    d.flickering_senders = {2};
    d.flickering_receivers = {4};
    d.flicker_period = 3;
    // The flickering sender and receiver are the two that damage() kills for good, so its masks
    // serve for a dark frame.
    byte_list dark = damaged_masks;
    dark[0] = healthy_masks[0];  // no line is blocked here
    sim::touch_frame frame(d);
    // Frames count from 1: of these seven, the third and the sixth are dark.
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(masks_of_next_frame(frame, false), n % 3 == 0 ? dark : healthy_masks) << n;

    const auto levels = call(frame, 68);
    ASSERT_TRUE(levels);
    EXPECT_NE(levels->payload[2 * 7], 0) << "reference levels are those of the working state";
}

TEST(scan_frame, fixed_answers_give_their_records_and_play_a_script_once)
{
    sim::controller_answers answers;
    answers.device_record = byte_list(38, 0x11);
    answers.areas[2] = byte_list(128, 0x22);
    answers.reference_levels = {1, 2, 3};
    answers.scans.contents = {{0xA0, 0xA1}, {0xB0}};
    // Indexes into contents, so the messages starting with 0xB0, 0xA0 and 0xB0 are played.
    answers.scans.order = {1, 0, 1};
    answers.scans.intervals = {std::chrono::milliseconds(5)};
    answers.scans.repeat = false;
    sim::touch_frame frame(small_frame(60, {2, 3, 0, 0}, {1}), answers);

    for (const std::uint8_t first : {0xB0, 0xA0, 0xB0}) {
        const auto scan = next_message_of(frame, 10);
        ASSERT_TRUE(scan);
        EXPECT_EQ(scan->payload[0], first);
    }
    EXPECT_FALSE(next_message_of(frame, 10, 300ms)) << "the script has ended";
    const auto described = call(frame, 16);
    ASSERT_TRUE(described);
    EXPECT_EQ(byte_list(described->payload.begin(), described->payload.begin() + 38),
              answers.device_record);
    EXPECT_EQ(read_area(frame, 2, 128), answers.areas[2]);
    EXPECT_TRUE(read_area(frame, 3, 65).empty()) << "an area it was not given is empty";
    const auto levels = call(frame, 68);
    ASSERT_TRUE(levels);
    EXPECT_EQ(byte_list(levels->payload.begin(), levels->payload.begin() + 3),
              answers.reference_levels);
}

TEST(scan_frame, run_length_code_never_forms_an_early_end_mark)
{
    // 294 LEDs in a row with all seven lines lit: runs of 0x7F must stay short of FF FF.
    auto d = small_frame(60, {2, 0, 0, 0}, {1});
    // Fans reach three LEDs to either side, so three LEDs at each end lack lines: 300 - 6 = 294
    // full masks.
    d.y_count = 300;
    d.x_count = 0;
    sim::touch_frame frame(d);
    byte_list expected = {0x27, 0x2F, 0x3F};
    expected.insert(expected.end(), 294, 0x7F);
    expected.insert(expected.end(), {0x5F, 0x5B, 0x59});
    EXPECT_EQ(masks_of_next_frame(frame, true), expected);
}

TEST(scan_frame, streams_long_messages_with_count_15_and_indexes_modulo_14)
{
    // A fragment carries 59 payload bytes: 118 LEDs give 826 bytes, exactly 14 fragments, and 120
    // give 840, which needs a fifteenth and so the streamed form.
    struct length_case {
        std::uint32_t leds;  // reference levels: 7 bytes per LED
        std::size_t fragments;
        std::uint8_t last;
    };
    for (const length_case c : {length_case{10, 2, 0x12}, length_case{118, 14, 0xDE},
                                length_case{120, 15, 0x01}, length_case{320, 38, 0x9A}}) {
        auto d = small_frame(43, {1, 0, 0, 0}, {1});
        d.y_count = c.leds / 2;
        d.x_count = c.leds - c.leds / 2;
        sim::touch_frame frame(d);
        const auto reply = call(frame, 68);
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->fragments.size(), c.fragments);
        EXPECT_TRUE(reply->checksum_ok);
        for (std::size_t i = 0; i + 1 < c.fragments; ++i) {
            // Byte 2 has the index in its high nibble and the count in its low one. Beyond 14
            // fragments the count reads 15 until the last fragment, which gives its wrapped index
            // plus one: the last of 38 has index 37, 37 % 14 = 9, hence 0x9A.
            const std::uint8_t expected =
                c.fragments > 14 ? (i % 14) << 4 | 15 : i << 4 | c.fragments;
            EXPECT_EQ(reply->fragments[i][2], expected) << i;
        }
        EXPECT_EQ(reply->fragments.back()[2], c.last);
    }
}

TEST(scan_frame, reference_levels_follow_the_lit_lines)
{
    auto d = small_frame(60, {2, 3, 0, 0}, {-1, 1, -1, 1, -1, 1});
    damage(d);
    sim::touch_frame frame(d);
    const auto reply = call(frame, 68);
    ASSERT_TRUE(reply);
    // Ten LEDs with seven levels make 70 bytes, so two fragments of 59 arrive and the last 48
    // bytes are filler.
    ASSERT_EQ(reply->payload.size(), 2 * 59u);
    // A level is nonzero exactly where the mask bit is set: LED 0 with 0x25 has levels at bytes 0,
    // 2 and 5, and dead LED 2 leaves bytes 14 to 20 zero.
    for (std::size_t led = 0; led < 10; ++led)
        for (unsigned p = 0; p < 7; ++p)
            EXPECT_EQ(reply->payload[led * 7 + p] != 0, (damaged_masks[led] >> p & 1) != 0)
                << led << " " << p;
    EXPECT_TRUE(std::all_of(reply->payload.begin() + 70, reply->payload.end(),
                            [](auto b) { return b == 0; }));
}

TEST(scan_frame, scanning_stops_and_starts_on_command)
{
    sim::touch_frame frame(small_frame(60, {2, 3, 0, 0}, {1}));
    EXPECT_TRUE(next_message_of(frame, 10)) << "a frame scans from the start";

    // Messages sent before the stop may still be queued, so it reads until 50 ms pass in silence,
    // then wants another 100 ms of it.
    const auto drained = [&] {
        while (next_message(frame, 50ms)) {
        }
        return !next_message(frame, 100ms);
    };
    ASSERT_TRUE(frame.host_write(request(58)));
    EXPECT_TRUE(drained());
    // Command 32 starts the scan with 4 and stops it with 2; 18 starts it again. Each start
    // follows a proven silence, so the frame that arrives is no leftover.
    ASSERT_TRUE(call(frame, 32, {4, 0, 0, 0}));
    EXPECT_TRUE(next_message_of(frame, 10));
    ASSERT_TRUE(call(frame, 32, {2, 0, 0, 0}));
    EXPECT_TRUE(drained());
    ASSERT_TRUE(call(frame, 18));
    EXPECT_TRUE(next_message_of(frame, 10));
}

TEST(scan_frame, an_absurd_geometry_is_reported_but_costs_bounded_messages)
{
    auto d = small_frame(43, {1, 0, 0, 0}, {1});
    // The description must repeat these numbers unchanged, while scans and reference levels built
    // from them are both cut at 300 fragments.
    d.x_count = 0xFFFFFFFF;
    d.x_fan_size = d.y_fan_size = 255;
    sim::touch_frame frame(d);
    const auto description = call(frame, 16);
    ASSERT_TRUE(description);
    EXPECT_EQ(u32(description->payload, 11), 0xFFFFFFFFu);
    EXPECT_EQ(u32(description->payload, 19), 255u);

    const auto scan = next_message_of(frame, 10);
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->fragments.size(), 300u) << "cut a little past what a host collects";
    const auto levels = call(frame, 68);
    ASSERT_TRUE(levels);
    EXPECT_EQ(levels->fragments.size(), 300u);
}

TEST(scan_frame, every_preset_streams_a_frame_that_shows_its_dead_senders)
{
    for (const auto& preset : sim::preset_frames()) {
        SCOPED_TRACE(preset.name);
        const auto& d = preset.description;
        sim::touch_frame frame(d);
        const auto description = call(frame, 16);
        ASSERT_TRUE(description);
        EXPECT_EQ(description->payload[1], d.protocol_level);
        // The rule behind the table of codings above: below 44 plain, at 44 run-length coded
        // whatever the version, and from 45 on only if the version's first number is at least 2.
        const bool run_length =
            d.protocol_level >= 44 && (d.protocol_level == 44 || d.config_version[0] >= 2);
        const byte_list masks = masks_of_next_frame(frame, run_length);
        ASSERT_EQ(masks.size(), d.x_count + d.y_count);
        // This holds both ways: a dead sender shows no line, and every other LED must show at
        // least one.
        for (std::uint32_t led = 0; led < masks.size(); ++led)
            EXPECT_EQ(masks[led] == 0, d.dead_senders.count(led) == 1) << led;
    }
}

}  // namespace
