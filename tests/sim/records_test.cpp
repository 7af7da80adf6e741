/*
 * Compares the bytes that a frame answers with against a description whose values are known.
 * Values from described() show up in two layouts: in the single record of command 16 and in the
 * areas read with command 64. The fixture stops the scan first, so that replies come without
 * events in between. Requests that get no reply are checked through the log in received().
 */
#include <gtest/gtest.h>

#include "sim/touch_frame.h"
#include "tests/sim/host.h"

namespace {

using namespace simtest;

sim::frame_description described()
{
    sim::frame_description d;
    d.protocol_level = 60;
    d.id_word_1 = 0x11223344;
    d.id_word_2 = 0x55667788;
    // Four different bytes, so a wrong byte order would show; a small value has a single byte to
    // misplace.
    d.x_count = 0x01020304;
    d.y_count = 32;
    d.x_fan_size = 7;
    d.y_fan_size = 5;
    d.x_fan_steps = {-1, 1, -1};
    d.y_fan_steps = {2, -2};
    d.config_version = {2, 3, 1, 4};
    d.x_start_shield = 2;
    d.y_end_shield = 3;
    d.x_end_shield = 0x01000005;
    d.y_start_shield = 6;
    d.layout = 9;
    d.firmware_version = {5, 6, 7, 8};
    d.name = "frame name";
    d.diagonal_inches = 65;
    d.frames_per_second = 0;
    return d;
}

// A frame that streams nothing, so that every message read is a reply.
struct quiet_frame : ::testing::Test {
    sim::touch_frame frame{described()};
    void SetUp() override
    {
        ASSERT_TRUE(frame.host_write(request(58)));
        ASSERT_FALSE(frame.scanning());
    }
};

TEST_F(quiet_frame, describes_itself_in_the_38_byte_record_of_command_16)
{
    const auto reply = call(frame, 16);
    ASSERT_TRUE(reply);
    const byte_list expected = {
        0x00, 60,                                        // unused, protocol level
        0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55,  // id words
        0x00,                                            // unused
        0x04, 0x03, 0x02, 0x01, 32,   0,    0,    0,     // x_count, y_count
        7,    0,    0,    0,    5,    0,    0,    0,     // fan sizes
        0xFF, 0xFF, 0xFF, 0xFF, 2,    0,    0,    0,     // first steps, sign-extended
        65,   0,    0};                                  // diagonal, unused
    ASSERT_EQ(reply->payload.size(), 59u);
    EXPECT_EQ(byte_list(reply->payload.begin(), reply->payload.begin() + 38), expected);
    EXPECT_EQ(byte_list(reply->payload.begin() + 38, reply->payload.end()), byte_list(21, 0));
    const auto& fragment = reply->fragments.at(0);
    EXPECT_EQ(fragment[0], 4);
    EXPECT_EQ(fragment[2], 0x01);
    EXPECT_TRUE(reply->checksum_ok);
}

TEST_F(quiet_frame, answers_config_and_scan_mode_and_ignores_what_it_does_not_know)
{
    const auto config = call(frame, 18);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->fragments.size(), 1u);
    EXPECT_TRUE(frame.scanning());  // command 18 starts the scan of older levels

    // Mode 2 stops the scan that command 18 started.
    const auto mode = call(frame, 32, {2, 0, 0, 0});
    ASSERT_TRUE(mode);
    EXPECT_EQ(u32(mode->payload, 0), 2u);
    EXPECT_EQ(frame.scan_mode(), 2u);
    EXPECT_FALSE(frame.scanning());
    // Messages sent while the scan ran must go first, or the check for silence below would meet
    // them.
    while (next_message(frame, 50ms)) {
    }

    HID::bytes bad_checksum = request(16);
    bad_checksum[4] = 1;
    HID::bytes other_id = request(16);
    other_id[0] = 3;
    HID::bytes two_fragments = request(16);
    // Index 0 of two fragments, though a request consists of one.
    two_fragments[2] = 0x02;
    // Writing succeeds for each of the five, which says nothing about an answer. Codes 17 and 58
    // are well formed and still get no reply.
    for (const auto& r : {request(17), request(58), bad_checksum, other_id, two_fragments})
        EXPECT_TRUE(frame.host_write(r));
    EXPECT_FALSE(next_message(frame, 200ms));

    const auto received = frame.received();
    // SetUp sent 58, then came 18 and 32, so the five above hold places 3 to 7.
    ASSERT_EQ(received.size(), 8u);
    EXPECT_EQ(received[3].command, 17);
    EXPECT_TRUE(received[3].well_formed);
    EXPECT_FALSE(received[5].well_formed);
    EXPECT_FALSE(received[6].well_formed);
    EXPECT_FALSE(received[7].well_formed);
}

TEST_F(quiet_frame, reads_the_geometry_area_in_chunks)
{
    byte_list area2(128, 0);
    // Steps take one signed byte here, not four as in the record of command 16: x from byte 14, y
    // from byte 30, where -2 is 0xFE.
    const byte_list head = {2,    3, 1, 4, 0x04, 0x03, 0x02, 0x01, 32, 0, 0, 0, 7, 5, 0xFF, 1,
                            0xFF, 0, 0, 0, 0,    0,    0,    0,    0,  0, 0, 0, 0, 0, 2,    0xFE};
    std::copy(head.begin(), head.end(), area2.begin());
    EXPECT_EQ(read_area(frame, 2, 128), area2);

    struct chunk {
        std::uint16_t area, offset, length, delivered;
    };
    // Delivered is the least of the length asked for, 53, and what the area has left. Area 2 has
    // 128 bytes: offset 120 leaves 8 and offset 128 none. Area 4 has 337, so offset 300 leaves 37.
    // The unknown area 99 is answered with a count of zero.
    for (const chunk c : {chunk{2, 53, 53, 53},
                          {2, 106, 22, 22},
                          {2, 120, 53, 8},
                          {2, 128, 10, 0},
                          {2, 0, 60, 53},
                          {2, 0, 0, 0},
                          {99, 0, 10, 0},
                          {4, 300, 53, 37}}) {
        const auto reply = call(frame, 64, area_request(c.area, c.offset, c.length));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->payload[4] | reply->payload[5] << 8, c.delivered)
            << c.area << " " << c.offset << " " << c.length;
        // Contents are compared for area 2, the one whose bytes are known here.
        if (c.area == 2) {
            EXPECT_TRUE(std::equal(area2.begin() + c.offset, area2.begin() + c.offset + c.delivered,
                                   reply->payload.begin() + 6));
        }
        EXPECT_TRUE(std::all_of(reply->payload.begin() + 6 + c.delivered, reply->payload.end(),
                                [](std::uint8_t b) { return b == 0; }));
    }
}

TEST_F(quiet_frame, keeps_names_shields_layout_and_firmware_in_their_areas)
{
    const byte_list name = read_area(frame, 1, 41);
    ASSERT_EQ(name.size(), 41u);
    EXPECT_EQ(std::string(name.begin(), name.begin() + 10), "frame name");
    EXPECT_EQ(name[10], 0);

    const byte_list shields = read_area(frame, 3, 65);
    ASSERT_EQ(shields.size(), 65u);
    // The order in the area is x start, y end, x end, y start, four bytes each with the low one
    // first.
    EXPECT_EQ(u32(shields, 48), 2u);
    EXPECT_EQ(u32(shields, 52), 3u);
    EXPECT_EQ(u32(shields, 56), 0x01000005u);
    EXPECT_EQ(u32(shields, 60), 6u);

    const byte_list layout = read_area(frame, 4, 337);
    ASSERT_EQ(layout.size(), 337u);
    EXPECT_EQ(layout[0], 9);

    EXPECT_EQ(read_area(frame, 10, 4), (byte_list{5, 6, 7, 8}));
    EXPECT_EQ(read_area(frame, 10, 40).size(), 4u);  // a short chunk ends the area
}

TEST(touch_frame, cuts_a_long_name_to_leave_it_terminated)
{
    auto d = described();
    d.name = std::string(60, 'n');
    sim::touch_frame frame(d);
    const byte_list name = read_area(frame, 1, 41);
    ASSERT_EQ(name.size(), 41u);
    // Of 60 letters 40 stay, in places 0 to 39, and the last of the 41 bytes ends the name.
    EXPECT_EQ(name[39], 'n');
    EXPECT_EQ(name[40], 0);
}

}  // namespace
