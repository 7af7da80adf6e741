/*
 * Drives the channel functions against simulated frames and checks both what the caller gets and
 * what was sent. Faults set on a frame make it slow, silent, flooding or malformed, and its record
 * of requests by command number shows which calls reached it. Tests open a channel by path, use it
 * and close it while the frame still exists. Waiting calls are ended from a second thread, either
 * by an interrupt or by an unplug.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "protocol/channel.h"
#include "protocol/records.h"
#include "tests/protocol/fake_device.h"
#include "tests/protocol/sim_fixture.h"
#include "tests/support/eventually.h"

namespace zundrel::vendor::test {
namespace {

// Takes over the list: it copies each path into a string, checks that reading past the end gives
// null, and then frees the list, which the caller must not use again.
std::vector<std::string> Paths(PathList* list)
{
    std::vector<std::string> paths;
    while (PathListHasNext(list))
        paths.push_back(PathListNext(list));
    EXPECT_EQ(PathListNext(list), nullptr);
    PathListFree(list);
    return paths;
}

TEST(ChannelEnumerate, ListsMatchingVendorPageDevicesOncePerMatchingPair)
{
    sim::scoped_source scoped;
    sim::frame_description first = SmallFrame();
    first.path = "sim:a";
    sim::frame_description second = SmallFrame();
    second.path = "sim:b";
    second.product_id = 0x0002;
    scoped.get().add(first);
    // This device shares its vendor and product pair with sim:a, so the pair alone would let it
    // through; it must still be missing from the result.
    scoped.get().add_other(0x1209, 0x0001, 0x0001, "sim:mouse");
    scoped.get().add(second);

    FilterList* filters = FilterListCreate();
    // A filter list without entries matches nothing, and no match is reported as null and not as
    // an empty list.
    EXPECT_EQ(ChannelEnumerate(filters), nullptr);
    FilterListAdd(filters, 0x1209, 0x0002);
    FilterListAdd(filters, 0x1209, 0x0001);
    // The repeated pair is kept, which is why sim:b is expected twice. The result follows the
    // devices and not the filters: sim:a comes first although its pair was added second.
    FilterListAdd(filters, 0x1209, 0x0002);
    FilterListAdd(nullptr, 0x1209, 0x0001);
    EXPECT_EQ(Paths(ChannelEnumerate(filters)),
              (std::vector<std::string>{"sim:a", "sim:b", "sim:b"}));
    FilterListFree(filters);
    EXPECT_EQ(ChannelEnumerate(nullptr), nullptr);
    EXPECT_FALSE(PathListHasNext(nullptr));
}

TEST(ChannelOpen, FindsTheDeviceByItsExactPathOnly)
{
    SimFrame sim;
    EXPECT_EQ(ChannelOpen("SIM:FRAME0"), nullptr);
    EXPECT_EQ(ChannelOpen(nullptr), nullptr);
    Channel* channel = ChannelOpen(sim.Path());
    ASSERT_NE(channel, nullptr);
    // The status is the frame's protocol level, so 60 shows that a request and its reply went
    // through the new channel.
    EXPECT_EQ(ChannelReadStatus(channel), 60);
    ChannelClose(channel);
    ChannelClose(nullptr);
}

TEST(Channel, NullChannelsGiveTheFailureValues)
{
    std::uint8_t buffer[4];
    EXPECT_FALSE(ChannelCall(nullptr, 16, nullptr, 0, buffer, 4));
    EXPECT_FALSE(ChannelRead(nullptr, 16, buffer, 4));
    EXPECT_FALSE(ChannelSend(nullptr, 58));
    EXPECT_FALSE(ChannelStopScan(nullptr));
    EXPECT_EQ(ChannelReadStatus(nullptr), 0);
    // A null channel gives 0 here, while an interrupted or unplugged one gives -1.
    EXPECT_EQ(ChannelReadEvent(nullptr, 10, buffer, 4), 0);
    EXPECT_EQ(ChannelReadArea(nullptr, 2, buffer, 4), 0);
    ChannelInterruptEvents(nullptr);
}

// Opens a channel to a fresh simulated frame for each test. A null channel stops the test in
// SetUp, since a constructor cannot end it with an assertion; TearDown still runs then, and
// ChannelClose accepts null.
class OpenChannel : public ::testing::Test {
protected:
    explicit OpenChannel(sim::frame_description description = SmallFrame())
        : sim(std::move(description)),
          channel(ChannelOpen(sim.Path()))
    {
    }
    void SetUp() override { ASSERT_NE(channel, nullptr); }
    void TearDown() override { ChannelClose(channel); }

    // (area, offset, length) of every area request the frame got.
    std::vector<std::array<int, 3>> AreaRequests() const
    {
        std::vector<std::array<int, 3>> requests;
        for (const auto& request : sim.Requests(64)) {
            const auto& p = request.payload;
            // Each field is 16 bits with the low byte first: the payload 2 0 53 0 53 0 reads as
            // area 2, offset 53, length 53.
            requests.push_back({p[0] | p[1] << 8, p[2] | p[3] << 8, p[4] | p[5] << 8});
        }
        return requests;
    }

    // The frame must be declared before the channel, because members are initialised in this order
    // and the channel is opened by the frame's path.
    SimFrame sim;
    Channel* channel;
};

using ChannelReadAreaTest = OpenChannel;

TEST_F(ChannelReadAreaTest, ReadsInChunksOf53Bytes)
{
    std::uint8_t whole[128] = {};
    // 128 bytes take two full chunks and a rest of 22, as 53 + 53 + 22 = 128.
    ASSERT_EQ(ChannelReadArea(channel, 2, whole, sizeof whole), 128);
    EXPECT_EQ(AreaRequests(),
              (std::vector<std::array<int, 3>>{{2, 0, 53}, {2, 53, 53}, {2, 106, 22}}));

    // The same bytes as single reads from each offset give.
    std::uint8_t chunk[53];
    ASSERT_EQ(ChannelReadArea(channel, 2, chunk, 53), 53);
    EXPECT_TRUE(std::equal(chunk, chunk + 53, whole));
}

TEST_F(ChannelReadAreaTest, AShortChunkEndsTheRead)
{
    std::uint8_t name[64];
    const std::string expected = sim.frame->description().name;
    // The first chunk asks for 53 bytes and gets 41, so the read ends there and returns what it
    // has, with no second request.
    ASSERT_EQ(ChannelReadArea(channel, 1, name, 64), 41);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name), expected.size()), expected);

    // The first chunk now brings 53 - 13 = 40 bytes. Being short, it ends the read although 88
    // bytes of the buffer are still unfilled.
    sim.frame->fault().area_short_by = 13;
    std::uint8_t geometry[128];
    EXPECT_EQ(ChannelReadArea(channel, 2, geometry, sizeof geometry), 40);
    EXPECT_EQ(AreaRequests().size(), 2u);  // one read each
}

TEST_F(ChannelReadAreaTest, AnOverlongAnnouncementIsClippedToTheChunkAndTheReadGoesOn)
{
    std::uint8_t expected[128];
    ASSERT_EQ(ChannelReadArea(channel, 2, expected, sizeof expected), 128);

    sim.frame->fault().area_overlong = 200;
    // The eight extra bytes hold a marker that shows a write past the length given to the call.
    std::array<std::uint8_t, 128 + 8> out;
    out.fill(0xEE);
    EXPECT_EQ(ChannelReadArea(channel, 2, out.data(), 128), 128);
    EXPECT_TRUE(std::equal(expected, expected + 128, out.begin()));
    EXPECT_EQ(out[128], 0xEE);

    std::array<std::uint8_t, 4 + 8> version;
    version.fill(0xEE);
    // Here the chunk is only 4 bytes, so the clipping must follow the length asked for and not the
    // 53-byte maximum.
    EXPECT_EQ(ChannelReadArea(channel, 10, version.data(), 4), 4);
    EXPECT_EQ(version[4], 0xEE);
}

TEST_F(ChannelReadAreaTest, ALengthOfZeroSendsNothing)
{
    std::uint8_t out[1];
    EXPECT_EQ(ChannelReadArea(channel, 2, out, 0), 0);
    EXPECT_EQ(ChannelReadArea(channel, 2, nullptr, 0), 0);
    // A null buffer with a length gives the same 0 as an empty read and also sends nothing.
    EXPECT_EQ(ChannelReadArea(channel, 2, nullptr, 10), 0);
    EXPECT_TRUE(AreaRequests().empty());
}

TEST_F(ChannelReadAreaTest, NullBuffersWithALengthAreRefusedWithoutSending)
{
    std::uint8_t out[38];
    // The first call lacks the request bytes it announces, the second the reply buffer. Neither
    // may reach the frame.
    EXPECT_FALSE(ChannelCall(channel, 16, nullptr, 4, out, sizeof out));
    EXPECT_FALSE(ChannelCall(channel, 16, nullptr, 0, nullptr, sizeof out));
    EXPECT_TRUE(sim.Requests(16).empty());
}

// A controller with an endless area: every chunk comes back whole, each byte the low byte
// of its offset.
class EndlessAreaSource : public HID::device_source {
public:
    HID::device_list devices() override
    {
        auto device = std::make_unique<FakeDevice>();
        // The responder keeps a pointer to this source, so the source has to outlive any channel
        // opened on the device.
        device->SetResponder([this](const HID::bytes& request, FakeDevice& target) {
            const std::uint16_t offset = ReadLe16(&request[7]);
            const std::uint16_t chunk = ReadLe16(&request[9]);
            offsets.push_back(offset);
            // The reply has 6 bytes before the data, with the length at index 4, and room for 53
            // data bytes: 6 + 53 = 59. A longer chunk would not fit.
            std::vector<std::uint8_t> reply(59, 0);
            WriteLe16(chunk, &reply[4]);
            for (std::uint16_t i = 0; i < chunk; ++i)
                reply[6 + i] = static_cast<std::uint8_t>(offset + i);
            target.Push(MakeMessage(64, reply));
        });
        HID::device_list list;
        list.push_back(std::move(device));
        return list;
    }
    std::vector<std::uint16_t> offsets;  // written by the caller's thread only
};

// Puts a device source in place for one scope. It must be declared after the source, so that the
// source is taken out before it is destroyed.
struct Installed {
    explicit Installed(HID::device_source* source) { HID::use_device_source(source); }
    ~Installed() { HID::use_device_source(nullptr); }
};

TEST(ChannelReadAreaOffsets, AReadThatWouldPassTheSixteenBitOffsetStopsThere)
{
    EndlessAreaSource source;
    Installed installed(&source);
    Channel* channel = ChannelOpen("fake");
    ASSERT_NE(channel, nullptr);
    std::vector<std::uint8_t> out(70000 + 1, 0xEE);
    const std::int32_t read = ChannelReadArea(channel, 4, out.data(), 70000);
    ChannelClose(channel);

    // Chunks start at every offset up to 65535 and no further, none wrapped round.
    EXPECT_EQ(read, 1237 * 53);
    ASSERT_EQ(source.offsets.size(), 1237u);
    // The last chunk starts at 1236 * 53 = 65508. The next would start at 65561, which 16 bits
    // cannot hold, so the read returns 65561 of the 70000 bytes.
    EXPECT_EQ(source.offsets.back(), 1236 * 53);
    EXPECT_EQ(out[read - 1], static_cast<std::uint8_t>(read - 1));
    EXPECT_EQ(out[read], 0xEE);
}

using ChannelEvents = OpenChannel;

TEST_F(ChannelEvents, AShortBufferGetsTheLeadingBytesAndTheWholeLength)
{
    sim.frame->fault().event_flood = true;
    std::array<std::uint8_t, 20 + 4> out;
    out.fill(0xEE);
    // The result is the event's full length and not the number of bytes copied, so a caller with a
    // short buffer must not take it as the filled size.
    ASSERT_EQ(ChannelReadEvent(channel, 70, out.data(), 20), 59);
    for (std::size_t k = 0; k < 20; ++k)
        EXPECT_EQ(out[k], static_cast<std::uint8_t>(k * 7 + 3));
    EXPECT_EQ(out[20], 0xEE);
}

TEST_F(ChannelEvents, ScanFramesAreQueuedFromTheStart)
{
    std::uint8_t frame[64];
    EXPECT_EQ(ChannelReadEvent(channel, 10, frame, sizeof frame), 59);
    EXPECT_EQ(ChannelReadEvent(channel, 10, nullptr, 4), 0);
    EXPECT_EQ(ChannelReadEvent(channel, 10, frame, 0), 0);
}

// A frame that is silent from before the channel opens, so that no event is queued.
struct SilentChannel {
    // The constructor silences the frame first and opens the channel second; the other way round,
    // a scan frame could be queued in between and end a read that is meant to wait.
    SimFrame sim;
    Channel* channel = nullptr;
    SilentChannel()
    {
        sim.frame->fault().silent = true;
        channel = ChannelOpen(sim.Path());
    }
    ~SilentChannel() { ChannelClose(channel); }
};

TEST(ChannelInterrupt, EndsAPendingEventReadAndEveryLaterOne)
{
    SilentChannel silent;
    ASSERT_NE(silent.channel, nullptr);
    std::uint8_t out[64];
    std::thread interrupter([&] {
        // The pause gives the main thread time to be waiting in its read when the interrupt comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ChannelInterruptEvents(silent.channel);
    });
    EXPECT_EQ(ChannelReadEvent(silent.channel, 10, out, sizeof out), -1);
    interrupter.join();
    // The frame may stream again, yet the next read still gives -1: the interrupt lasts and does
    // not end just one read.
    silent.sim.frame->fault().silent = false;
    EXPECT_EQ(ChannelReadEvent(silent.channel, 10, out, sizeof out), -1);
    // Requests are unaffected.
    EXPECT_EQ(ChannelReadStatus(silent.channel), 60);
}

TEST(ChannelInterrupt, EndsARequestWaitingForASlowReplyAndFailsLaterOnes)
{
    SimFrame sim;
    Channel* channel = ChannelOpen(sim.Path());
    ASSERT_NE(channel, nullptr);
    sim.frame->fault().reply_delay = std::chrono::milliseconds(3000);
    std::thread interrupter([&] {
        // Once the request is out, the call waits for its reply.
        orvisto_test::eventually([&] { return sim.Requests(16).size() == 1; });
        ChannelInterruptRequests(channel);
    });
    // The reply would come, 3 s late: only the interrupt makes the call fail.
    EXPECT_EQ(ChannelReadStatus(channel), 0);
    interrupter.join();
    std::uint8_t area[4];
    // The refusal comes before anything is sent: the frame's record still holds the one status
    // request and no area request.
    EXPECT_EQ(ChannelReadArea(channel, 10, area, sizeof area), 0);
    EXPECT_EQ(sim.Requests(16).size(), 1u);
    EXPECT_TRUE(sim.Requests(64).empty());
    // Stopping the scan waits for nothing and still reaches the controller.
    EXPECT_TRUE(ChannelStopScan(channel));
    EXPECT_EQ(sim.Requests(58).size(), 1u);
    ChannelClose(channel);
    ChannelInterruptRequests(nullptr);
}

// A controller that streams nothing (as in the drawing mode) is missed without any call.
TEST(ChannelUnplug, IsSeenWithoutARequestOrEventRead)
{
    SilentChannel silent;
    ASSERT_NE(silent.channel, nullptr);
    EXPECT_TRUE(ChannelConnected(silent.channel));
    silent.sim.frame->unplug();
    // The loss is noticed some time after the unplug, so the test polls and does not expect it at
    // once.
    EXPECT_TRUE(orvisto_test::eventually([&] { return !ChannelConnected(silent.channel); }));
    EXPECT_FALSE(ChannelConnected(nullptr));
}

TEST(ChannelUnplug, EndsAPendingEventReadAndEveryCallFails)
{
    SilentChannel silent;
    ASSERT_NE(silent.channel, nullptr);
    std::uint8_t out[64];
    std::thread unplug([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        silent.sim.frame->unplug();
    });
    EXPECT_EQ(ChannelReadEvent(silent.channel, 10, out, sizeof out), -1);
    unplug.join();
    EXPECT_EQ(ChannelReadEvent(silent.channel, 10, out, sizeof out), -1);
    EXPECT_EQ(ChannelReadStatus(silent.channel), 0);
    // After an unplug even the scan stop fails, although it gets through after a mere interrupt of
    // requests.
    EXPECT_FALSE(ChannelStopScan(silent.channel));
}

TEST_F(ChannelEvents, AnEventFloodKeepsTheQueuesBoundedAndRequestsWorking)
{
    sim.frame->fault().event_flood = true;
    // The pause lets events pile up with nobody reading, so that the queues are under pressure
    // before the first request.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(ChannelReadStatus(channel), 60);
    // Every scan frame read in a row finds its frame among the other events.
    std::uint8_t out[64];
    for (int frame = 0; frame < 50; ++frame)
        ASSERT_EQ(ChannelReadEvent(channel, 10, out, sizeof out), 59) << frame;
    EXPECT_EQ(ChannelReadStatus(channel), 60);
}

TEST_F(ChannelEvents, MalformedFragmentsAreDroppedWithoutLosingMessages)
{
    sim.frame->fault().malformed_fragments = true;
    // A status takes one reply, while the area read below needs three chunks in a row, so a
    // message lost among the bad fragments would show as a failed or short read.
    EXPECT_EQ(ChannelReadStatus(channel), 60);
    std::uint8_t area[128];
    EXPECT_EQ(ChannelReadArea(channel, 2, area, sizeof area), 128);
}

TEST_F(ChannelEvents, StopScanSendsCommand58WithoutWaiting)
{
    EXPECT_TRUE(ChannelStopScan(channel));
    // The request is on record as soon as the call returns, so no polling is needed.
    EXPECT_EQ(sim.Requests(58).size(), 1u);
    EXPECT_FALSE(sim.frame->scanning());
}

}  // namespace
}  // namespace zundrel::vendor::test
