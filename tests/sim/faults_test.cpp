#include <gtest/gtest.h>

#include "sim/presets.h"
#include "sim/touch_frame.h"
#include "tests/sim/host.h"

namespace {

using namespace simtest;

// The demo frame with its scan stopped, so that every message read is a reply.
struct faulty_frame : ::testing::Test {
    sim::touch_frame frame{sim::demo_frame()};
    sim::faults& fault = frame.fault();
    void SetUp() override
    {
        ASSERT_TRUE(frame.host_write(request(58)));
        while (next_message(frame, 50ms)) {
        }
    }
};

TEST_F(faulty_frame, silence_answers_nothing_and_drops_what_came_meanwhile)
{
    fault.silent = true;
    ASSERT_TRUE(frame.host_write(request(32, {4, 0, 0, 0})));
    HID::bytes r;
    EXPECT_EQ(frame.host_read(r, 300ms), sim::read_result::timeout);
    EXPECT_FALSE(frame.scanning()) << "a silent controller does not act on requests";

    fault.silent = false;
    EXPECT_EQ(frame.host_read(r, 100ms), sim::read_result::timeout);
    EXPECT_TRUE(call(frame, 16));
    EXPECT_EQ(frame.received().size(), 3u);
}

TEST_F(faulty_frame, unplug_ends_reads_and_writes)
{
    frame.unplug();
    HID::bytes r;
    EXPECT_TRUE(frame.unplugged());
    EXPECT_EQ(frame.host_read(r, 1000ms), sim::read_result::gone);
    EXPECT_FALSE(frame.host_write(request(16)));
}

TEST_F(faulty_frame, unplugs_when_a_chosen_command_arrives)
{
    fault.unplug_at_command = 64;
    EXPECT_TRUE(call(frame, 16));
    EXPECT_TRUE(frame.host_write(request(64, area_request(2, 0, 53))));
    HID::bytes r;
    EXPECT_EQ(frame.host_read(r, 1000ms), sim::read_result::gone);
    EXPECT_FALSE(frame.host_write(request(16)));
    EXPECT_EQ(frame.received().back().command, 64);
}

TEST_F(faulty_frame, unplugs_after_a_number_of_reports)
{
    fault.unplug_after_reports = 3;              // the drained SetUp delivered none
    ASSERT_TRUE(frame.host_write(request(68)));  // 560 bytes: ten fragments
    HID::bytes r;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frame.host_read(r, 1000ms), sim::read_result::report);
    EXPECT_EQ(frame.host_read(r, 1000ms), sim::read_result::gone);
}

TEST_F(faulty_frame, delays_replies)
{
    fault.reply_delay = std::chrono::milliseconds(300);
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(call(frame, 16));
    EXPECT_GE(std::chrono::steady_clock::now() - sent, 300ms);
}

TEST_F(faulty_frame, short_replies_lose_their_tail)
{
    const auto full = call(frame, 16);
    ASSERT_TRUE(full);
    fault.short_reply.add(16);
    fault.short_reply.add(68);
    const auto cut = call(frame, 16);
    ASSERT_TRUE(cut);
    ASSERT_EQ(cut->payload.size(), 59u);
    EXPECT_TRUE(std::equal(cut->payload.begin(), cut->payload.begin() + 10, full->payload.begin()));
    EXPECT_EQ(byte_list(cut->payload.begin() + 10, cut->payload.end()), byte_list(49, 0));
    EXPECT_TRUE(cut->checksum_ok);

    const auto levels = call(frame, 68);  // 560 bytes in ten fragments when whole
    ASSERT_TRUE(levels);
    EXPECT_EQ(levels->fragments.size(), 1u);

    fault.short_reply.remove(16);
    const auto again = call(frame, 16);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->payload, full->payload);

    fault.short_reply.add(10);
    fault.short_reply_bytes = 3;
    ASSERT_TRUE(call(frame, 32, {4, 0, 0, 0}));
    const auto scan = next_message_of(frame, 10);
    ASSERT_TRUE(scan);
    EXPECT_NE(scan->payload[2], 0);
    EXPECT_EQ(byte_list(scan->payload.begin() + 3, scan->payload.end()), byte_list(56, 0));
}

TEST_F(faulty_frame, answers_with_a_wrong_command)
{
    fault.wrong_command = 17;
    ASSERT_TRUE(frame.host_write(request(16)));
    const auto reply = next_message(frame);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->command, 17);
    EXPECT_EQ(reply->payload[1], 60) << "the right record under the wrong code";
}

TEST_F(faulty_frame, precedes_each_message_with_a_fragment_of_no_message)
{
    fault.malformed_fragments = true;
    ASSERT_TRUE(frame.host_write(request(68)));
    ASSERT_TRUE(frame.host_write(request(16)));
    HID::bytes r;
    for (std::size_t fragments : {10u, 1u}) {
        ASSERT_EQ(frame.host_read(r, 1000ms), sim::read_result::report);
        EXPECT_GE(r[2] >> 4, r[2] & 0x0F) << "index not below count";
        for (std::size_t i = 0; i < fragments; ++i) {
            ASSERT_EQ(frame.host_read(r, 1000ms), sim::read_result::report);
            EXPECT_LT(r[2] >> 4, r[2] & 0x0F);
        }
    }
    EXPECT_TRUE(call(frame, 68));
    ASSERT_TRUE(frame.host_write(request(32, {4, 0, 0, 0})));
    EXPECT_TRUE(next_message_of(frame, 10));
}

TEST_F(faulty_frame, a_stale_partial_message_costs_the_message_after_it)
{
    fault.stale_partials = 1;
    ASSERT_TRUE(frame.host_write(request(16)));
    ASSERT_TRUE(frame.host_write(request(16)));
    ASSERT_TRUE(next_message(frame)) << "the second reply";
    EXPECT_FALSE(next_message(frame, 200ms)) << "the first was lost";
    EXPECT_EQ(fault.stale_partials, 0u);
}

TEST_F(faulty_frame, floods_events_between_replies)
{
    fault.event_flood = true;
    for (int i = 0; i < 20; ++i) {
        const auto m = next_message(frame, 100ms);
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->command == 11 || m->command == 12 || m->command == 20 || m->command == 70);
    }
    EXPECT_TRUE(call(frame, 16));
}

TEST_F(faulty_frame, area_replies_announce_too_little_or_too_much)
{
    const byte_list area2 = read_area(frame, 2, 128);
    ASSERT_EQ(area2.size(), 128u);

    fault.area_short_by = 5;
    auto reply = call(frame, 64, area_request(2, 0, 53));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->payload[4] | reply->payload[5] << 8, 48);
    EXPECT_TRUE(std::equal(area2.begin(), area2.begin() + 48, reply->payload.begin() + 6));
    EXPECT_EQ(byte_list(reply->payload.begin() + 54, reply->payload.end()), byte_list(5, 0));
    EXPECT_EQ(read_area(frame, 10, 4).size(), 0u);

    fault.area_short_by = 0;
    fault.area_overlong = 200;
    reply = call(frame, 64, area_request(2, 106, 22));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->payload[4] | reply->payload[5] << 8, 200);
    EXPECT_TRUE(std::equal(area2.begin() + 106, area2.end(), reply->payload.begin() + 6));
}

}  // namespace
