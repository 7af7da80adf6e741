/*
 * Switches on faults of a simulated frame and checks what the host's side then reads. The fixture
 * leaves a demo frame quiet and drained, so what a test reads comes from its own requests or from
 * the fault. Some faults, such as silence, hold until they are cleared, while a step fault waits
 * for a counted message of a conversation and then strikes once, which strikes() counts. Tests use
 * call() where a normal reply must come through, and next_message() or host_read() where the reply
 * may be missing, renamed or broken.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "sim/presets.h"
#include "sim/touch_frame.h"
#include "tests/sim/host.h"

namespace {

using namespace simtest;

// The demo frame with its scan stopped, so that every message read is a reply.
struct faulty_frame : ::testing::Test {
    sim::touch_frame frame{sim::demo_frame()};
    // Refers into the frame, so it must be declared after it; what a test sets here acts on that
    // frame.
    sim::faults& fault = frame.fault();
    void SetUp() override
    {
        ASSERT_TRUE(frame.host_write(request(58)));
        // Request 58 has no reply; this throws away scan messages already queued, until 50 ms pass
        // without one.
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

    // Ending the silence brings no late reply to request 32: it was dropped, not queued.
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
    // The request that pulls the plug is still accepted and recorded; the loss shows from the next
    // read on.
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
    // The cut keeps ten bytes, the length in force when a test sets none, and the rest of the
    // fragment is zero: 10 + 49 = 59. The checksum is that of the cut payload, so it does not
    // reveal the loss.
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

    // The cut also applies to messages the frame sends by itself: command 10 comes from the scan
    // that request 32 starts.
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
    // Read with next_message, because call(16) would skip a reply under code 17 and time out.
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
    // Request 68 brings ten fragments and request 16 one, with a bad fragment ahead of both
    // messages. Byte 2 holds the index in its high half and the count in its low half; an index at
    // or above the count fits no message.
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
    // The leftover moves the index that next_message expects past 0. The first reply arrives with
    // index 0, so it is dropped together with the leftover; the second finds an empty list and is
    // whole.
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

    // Bytes 4 and 5 of the payload give the count, low byte first, and data starts at byte 6. Of
    // 53 bytes asked for, 48 are announced, and bytes 54 to 58 are zero.
    fault.area_short_by = 5;
    auto reply = call(frame, 64, area_request(2, 0, 53));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->payload[4] | reply->payload[5] << 8, 48);
    EXPECT_TRUE(std::equal(area2.begin(), area2.begin() + 48, reply->payload.begin() + 6));
    EXPECT_EQ(byte_list(reply->payload.begin() + 54, reply->payload.end()), byte_list(5, 0));
    // Area 10 holds four bytes; five fewer gives zero, as the count stops there and does not wrap
    // around.
    EXPECT_EQ(read_area(frame, 10, 4).size(), 0u);

    fault.area_short_by = 0;
    fault.area_overlong = 200;
    // The area has 22 bytes left at offset 106 (128 - 106), yet 200 are announced, more than a
    // payload can hold; the first 22 are still right.
    reply = call(frame, 64, area_request(2, 106, 22));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->payload[4] | reply->payload[5] << 8, 200);
    EXPECT_TRUE(std::equal(area2.begin() + 106, area2.end(), reply->payload.begin() + 6));
}

sim::step_fault at(sim::step_fault::kind_type kind, std::uint8_t command, std::uint16_t count,
                   std::uint16_t area = 0)
{
    sim::step_fault step;
    step.kind = kind;
    step.command = command;
    step.area = area;
    step.count = count;
    return step;
}

TEST_F(faulty_frame, a_step_fault_strikes_at_its_request_in_each_conversation)
{
    fault.short_reply_bytes = 2;
    // Counts requests 64 for area 4 alone, so the two reads of area 2 below do not bring the fault
    // nearer.
    fault.at_step = at(sim::step_fault::short_message, 64, 2, 4);  // second chunk of area 4
    const auto chunk_length = [&](std::uint16_t area, std::uint16_t offset) {
        const auto reply = call(frame, 64, area_request(area, offset, 53));
        return reply ? reply->payload[4] | reply->payload[5] << 8 : -1;
    };
    EXPECT_EQ(chunk_length(2, 0), 53);
    EXPECT_EQ(chunk_length(2, 53), 53);
    EXPECT_EQ(chunk_length(4, 0), 53);
    EXPECT_EQ(chunk_length(4, 53), 0) << "cut to two bytes: the count is gone";
    EXPECT_EQ(chunk_length(4, 106), 53);
    EXPECT_EQ(frame.strikes(), 1u);

    // Starts a new conversation: the count begins again and the same fault can strike a second
    // time.
    frame.host_opened();
    EXPECT_EQ(chunk_length(4, 0), 53);
    EXPECT_EQ(chunk_length(4, 53), 0);
    EXPECT_EQ(frame.strikes(), 2u);
}

// The second description request of a conversation meets each kind of fault; the first
// is answered as usual.
TEST_F(faulty_frame, each_kind_of_step_fault_at_a_request)
{
    using kind = sim::step_fault::kind_type;
    struct step_case {
        kind what;
        std::function<void(sim::touch_frame&)> check;
    };
    // The checks run after the second request is sent. A failed assertion in a lambda leaves that
    // lambda alone, so the strike count is still checked.
    const std::vector<step_case> cases{
        {sim::step_fault::silence,
         [](sim::touch_frame& f) {
             EXPECT_FALSE(next_message(f, 300ms));
             EXPECT_TRUE(f.fault().silent);
         }},
        {sim::step_fault::unplug,
         [](sim::touch_frame& f) {
             HID::bytes r;
             EXPECT_EQ(f.host_read(r, 1000ms), sim::read_result::gone);
         }},
        {sim::step_fault::short_message,
         [](sim::touch_frame& f) {
             const auto reply = next_message(f);
             ASSERT_TRUE(reply);
             EXPECT_EQ(reply->payload[1], 60);
             EXPECT_EQ(byte_list(reply->payload.begin() + 2, reply->payload.end()),
                       byte_list(57, 0));
         }},
        {sim::step_fault::wrong_command,
         [](sim::touch_frame& f) {
             const auto reply = next_message(f);
             ASSERT_TRUE(reply);
             EXPECT_EQ(reply->command, 17);
             EXPECT_EQ(reply->payload[1], 60);
         }},
        {sim::step_fault::malformed_fragment,
         [](sim::touch_frame& f) {
             HID::bytes r;
             // Read raw, because next_message would drop the bad fragment unseen.
             ASSERT_EQ(f.host_read(r, 1000ms), sim::read_result::report);
             EXPECT_EQ(r[1], 16);
             EXPECT_GE(r[2] >> 4, r[2] & 0x0F) << "index not below count";
             const auto reply = next_message(f);
             ASSERT_TRUE(reply);
             EXPECT_EQ(reply->payload[1], 60);
         }},
        {sim::step_fault::delay,
         [](sim::touch_frame& f) {
             // The delay is 300 ms: the first 100 ms bring nothing, then the reply comes within
             // the longer wait.
             EXPECT_FALSE(next_message(f, 100ms));
             const auto reply = next_message(f, 2s);
             ASSERT_TRUE(reply);
             EXPECT_EQ(reply->command, 16);
         }},
        {sim::step_fault::flood,
         [](sim::touch_frame& f) {
             EXPECT_TRUE(next_message_of(f, 16));
             const auto event = next_message(f, 100ms);
             ASSERT_TRUE(event);
             EXPECT_EQ(event->command, 11);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.what));
        // Each case gets a new frame, as a silent or unplugged one would spoil the cases after it.
        sim::touch_frame f{sim::demo_frame()};
        ASSERT_TRUE(f.host_write(request(58)));
        while (next_message(f, 50ms)) {
        }
        f.fault().short_reply_bytes = 2;
        f.fault().step_delay = std::chrono::milliseconds(300);
        f.fault().at_step = at(c.what, 16, 2);
        ASSERT_TRUE(call(f, 16));
        ASSERT_TRUE(f.host_write(request(16)));
        c.check(f);
        EXPECT_EQ(f.strikes(), 1u);
    }
}

// Counted from the scan request; the description request after it does not count.
TEST_F(faulty_frame, step_faults_at_a_scan_frame)
{
    const auto frames_after_scan_request = [&](sim::step_fault::kind_type what) {
        auto step = at(what, 10, 2);
        // Counting starts at request 32, so the strike falls on the second message 10 that follows
        // it.
        step.after = 32;
        fault.at_step = step;
        fault.step_delay = std::chrono::milliseconds(300);
        EXPECT_TRUE(call(frame, 32, {4, 0, 0, 0}));
        EXPECT_TRUE(call(frame, 16));
        std::vector<std::optional<message>> frames;
        // An empty slot stands for 200 ms without a message, or for a frame that is gone. A delay
        // of 300 ms thus empties the second slot and lands in the third.
        for (int i = 0; i < 3; ++i)
            frames.push_back(next_message(frame, 200ms));
        return frames;
    };
    auto frames = frames_after_scan_request(sim::step_fault::wrong_command);
    ASSERT_TRUE(frames[0] && frames[1] && frames[2]);
    EXPECT_EQ(frames[0]->command, 10);
    EXPECT_EQ(frames[1]->command, 11);
    EXPECT_EQ(frames[2]->command, 10);
    EXPECT_EQ(frames[1]->payload, frames[2]->payload);

    frames = frames_after_scan_request(sim::step_fault::delay);
    EXPECT_TRUE(frames[0]);
    EXPECT_FALSE(frames[1]) << "the second frame comes 300 ms late";
    EXPECT_TRUE(frames[2]);

    frames = frames_after_scan_request(sim::step_fault::unplug);
    EXPECT_TRUE(frames[0]);
    EXPECT_FALSE(frames[1]);
    EXPECT_TRUE(frame.unplugged());
    EXPECT_EQ(frame.strikes(), 3u);
}

}  // namespace
