/*
 * Checks how hid::Transit splits messages into 64-byte reports and puts them together again. The
 * sending tests read back what the fake device recorded; the receiving tests queue handmade
 * reports, end the input and collect messages until Receive() fails. Everything runs on the test's
 * own thread, so the input has to be ended, or the device closed, before a read finds the queue
 * empty. Byte 2 of a report steers reassembly, with the fragment index in its upper four bits and
 * the count in its lower four.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "protocol/hid_transit.h"
#include "tests/protocol/fake_device.h"

namespace zundrel::vendor::test {
namespace {

// Values start at 1, so for the short lengths used here no payload byte can be mistaken for zero
// padding.
std::vector<std::uint8_t> Counting(std::size_t length)
{
    std::vector<std::uint8_t> bytes(length);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
    return bytes;
}

// The 59 bytes that fragment `index` should carry, padded with zeros. For a 60-byte payload and
// index 1, begin is 59 and end is 60, giving one payload byte and 58 zeros. An empty payload gives
// 59 zeros.
std::vector<std::uint8_t> Part(const std::vector<std::uint8_t>& payload, std::size_t index)
{
    const std::size_t begin = std::min(index * 59, payload.size());
    const std::size_t end = std::min(begin + 59, payload.size());
    std::vector<std::uint8_t> part(payload.begin() + begin, payload.begin() + end);
    part.resize(59, 0);
    return part;
}

struct FramingCase {
    std::size_t length;
    // The expected byte 2 of each report in order; its size is also the expected number of
    // reports.
    std::vector<std::uint8_t> byte2;
};

class Framing : public ::testing::TestWithParam<FramingCase> {};

TEST_P(Framing, SplitsThePayloadInto59BytePartsWithOneChecksum)
{
    FakeDevice device;
    hid::Transit transit(&device);
    const auto payload = Counting(GetParam().length);
    ASSERT_TRUE(transit.Send(MakeMessage(32, payload)));

    const auto written = device.Written();
    ASSERT_EQ(written.size(), GetParam().byte2.size());
    // The sum covers the whole payload modulo 256, and every fragment repeats it. For 59 bytes, 1
    // + 2 + ... + 59 = 1770, which leaves 234.
    const auto checksum =
        static_cast<std::uint8_t>(std::accumulate(payload.begin(), payload.end(), 0u));
    for (std::size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(written[i].size(), 64u);
        EXPECT_EQ(written[i][0], 4);
        EXPECT_EQ(written[i][1], 32);
        EXPECT_EQ(written[i][2], GetParam().byte2[i]);
        EXPECT_EQ(written[i][3], 0);
        EXPECT_EQ(written[i][4], checksum);
        EXPECT_EQ(std::vector<std::uint8_t>(written[i].begin() + 5, written[i].end()),
                  Part(payload, i));
    }
}

// An empty payload still takes one report, and 59 bytes just fill one. With 60 bytes there are
// two: 0x02 is index 0 of 2, and 0x12 is index 1 of 2.
INSTANTIATE_TEST_SUITE_P(PayloadLengths, Framing,
                         ::testing::Values(FramingCase{0, {0x01}}, FramingCase{59, {0x01}},
                                           FramingCase{60, {0x02, 0x12}}));

// The fake device refuses the write before recording it, so nothing shows up as written.
TEST(TransitSend, FailedWriteStopsTheMessageAndKillsTheTransit)
{
    FakeDevice device;
    device.FailWrites();
    hid::Transit transit(&device);
    EXPECT_FALSE(transit.Send(MakeMessage(16)));
    EXPECT_FALSE(transit.IsAlive());
    EXPECT_TRUE(device.Written().empty());
}

// Feeds `reports`, then ends the input: the messages Receive returns before it fails.
std::vector<Message> ReceiveAll(const std::vector<HID::bytes>& reports)
{
    FakeDevice device;
    for (const auto& report : reports)
        device.Push(report);
    // Without this, the read after the last queued report would block forever, as no other thread
    // adds input.
    device.EndInput();
    hid::Transit transit(&device);
    std::vector<Message> received;
    Message message;
    while (transit.Receive(message))
        received.push_back(message);
    EXPECT_FALSE(transit.IsAlive());
    return received;
}

// The report id is taken from the report rather than fixed at 4, and 0xA3 in byte 3 comes out as
// 3, without its upper four bits. Byte 4 stays 0 although the payload sums to 24, so reception
// does not depend on the checksum.
TEST(TransitReceive, OneFragmentGivesA59BytePayloadWithHeaderFieldsOfTheLastFragment)
{
    auto report = Report(16, 0x01, {7, 8, 9});
    report[0] = 5;
    report[3] = 0xA3;
    const auto received = ReceiveAll({report});
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].reportId, 5);
    EXPECT_EQ(received[0].command, 16);
    EXPECT_EQ(received[0].reserved, 3);
    EXPECT_EQ(received[0].payload, Part({7, 8, 9}, 0));
}

// 0x00 means index 0 of 0 and 0x11 index 1 of 1, neither of them a possible position. Ignoring
// them must not disturb the valid report that follows.
TEST(TransitReceive, FragmentsWhoseIndexIsNotBelowTheirCountAreIgnored)
{
    const auto received = ReceiveAll({Report(16, 0x00), Report(16, 0x11), Report(18, 0x01, {1})});
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].command, 18);
}

// 0x03 opens a message of three fragments. The complete report for 16 interrupts it and is dropped
// along with it, not taken as a new start; only the report for 18 gets through.
TEST(TransitReceive, AStalePartialMessageAndTheFragmentThatBreaksItAreBothLost)
{
    const auto received =
        ReceiveAll({Report(10, 0x03, {1}), Report(16, 0x01, {2}), Report(18, 0x01, {3})});
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].command, 18);
}

// A stream of `count` fragments as a controller sends it: count 15 on all but the last,
// indexes modulo 14, the last carrying its index + 1 as count.
std::vector<HID::bytes> Stream(std::size_t count, std::uint8_t command = 10)
{
    std::vector<HID::bytes> reports;
    for (std::size_t position = 0; position < count; ++position) {
        // Indexes run from 0 to 13, so the last fragment's count is at most 14 and cannot be
        // confused with the 15 that marks a stream still going on.
        const auto index = static_cast<std::uint8_t>(position % 14);
        const bool last = position + 1 == count;
        reports.push_back(
            Report(command, static_cast<std::uint8_t>(index << 4 | (last ? index + 1 : 15)),
                   std::vector<std::uint8_t>(59, static_cast<std::uint8_t>(position))));
    }
    return reports;
}

TEST(TransitReceive, ATwentyFragmentStreamIsReassembledInOrder)
{
    const auto reports = Stream(20);
    // The last position is 19: 19 % 14 = 5, and the count is 6, hence 0x56.
    ASSERT_EQ(reports.back()[2], 0x56);
    const auto received = ReceiveAll(reports);
    ASSERT_EQ(received.size(), 1u);
    ASSERT_EQ(received[0].payload.size(), 1180u);
    // Each part is filled with its own position, so its last byte shows both that the order is
    // right and that the part is complete.
    for (std::size_t position = 0; position < 20; ++position)
        EXPECT_EQ(received[0].payload[position * 59 + 58], position);
}

// 260 fragments of 59 bytes make 15340. The fill value wraps after position 255, so only the
// length is checked.
TEST(TransitReceive, AStreamOf260FragmentsIsTheLongestMessage)
{
    const auto received = ReceiveAll(Stream(260));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].payload.size(), 15340u);
}

// The fragment beyond the limit is also the one marked as last, yet no shortened message may come
// out. The single report after it has to be received normally.
TEST(TransitReceive, The261stFragmentDropsTheStreamAndReceptionStartsAfresh)
{
    auto reports = Stream(261);
    const auto next = Report(16, 0x01, {1});
    reports.push_back(next);
    const auto received = ReceiveAll(reports);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].command, 16);
}

// The 0xAB bytes past the 64th are cut off, and the six-byte report is treated as if zeros
// followed. An empty report therefore reads as index 0 of 0 and is ignored, which is why four
// reports give three messages.
TEST(TransitReceive, OnlyTheFirst64BytesOfAReportCountAndMissingOnesAreZero)
{
    auto longReport = Report(16, 0x01, std::vector<std::uint8_t>(59, 0xEE));
    longReport.resize(100, 0xAB);
    const HID::bytes shortReport{4, 18, 0x01, 0x02, 0x00, 0x33};
    const auto received = ReceiveAll({longReport, shortReport, HID::bytes{}, Report(20, 0x01)});
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].payload, std::vector<std::uint8_t>(59, 0xEE));
    EXPECT_EQ(received[1].command, 18);
    EXPECT_EQ(received[1].reserved, 2);
    EXPECT_EQ(received[1].payload, Part({0x33}, 0));
    EXPECT_EQ(received[2].command, 20);
}

// The fake device's read() returns false at once when it is not open, so Receive() cannot block
// here.
TEST(TransitReceive, OverADeviceThatDidNotOpenBothDirectionsFailAtOnce)
{
    FakeDevice device(false);
    hid::Transit transit(&device);
    Message message;
    EXPECT_FALSE(transit.Receive(message));
    EXPECT_FALSE(transit.IsAlive());
    EXPECT_FALSE(transit.Send(MakeMessage(16)));
}

}  // namespace
}  // namespace zundrel::vendor::test
