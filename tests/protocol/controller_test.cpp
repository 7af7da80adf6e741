/*
 * Checks the controller layer, which sits on a channel and turns its requests into typed results.
 * ControllerOpen makes its own channel from a path, whereas ControllerAttach takes one that the
 * caller has already opened. The tests cover who closes the channel after a refusal, how far
 * caller records of different sizes are filled, the bytes sent and the results after an unplug.
 * Simulated frames provide the replies and count the requests.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "protocol/controller.h"
#include "tests/protocol/sim_fixture.h"

namespace zundrel::vendor::test {
namespace {

// A marker for words that a call must leave alone; a word that still holds it afterwards was not
// written.
constexpr std::uint32_t untouched = 0xDEADBEEF;

TEST(ControllerOpen, RefusesAStatusWithBit7SetAndClosesTheChannel)
{
    sim::frame_description refused = SmallFrame();
    // 0x80 | 60 is 0xBC: the usual level with bit 7 set, which makes the controller refuse.
    refused.protocol_level = 0x80 | 60;
    SimFrame sim(refused);
    EXPECT_EQ(ControllerOpen(sim.Path()), nullptr);
    // Exactly one status request shows that the refusal came from the reply and that it was not
    // asked for again.
    EXPECT_EQ(sim.Requests(16).size(), 1u);
    EXPECT_EQ(ControllerOpen("sim:absent"), nullptr);
}

TEST(ControllerAttach, RefusalLeavesTheChannelOpenForItsCaller)
{
    sim::frame_description refused = SmallFrame();
    refused.protocol_level = 0xBC;
    SimFrame sim(refused);
    Channel* channel = ChannelOpen(sim.Path());
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(ControllerAttach(channel), nullptr);
    // A refused attach leaves the channel with its caller: it still answers, and the caller has to
    // close it.
    EXPECT_EQ(ChannelReadStatus(channel), 0xBC);
    ChannelClose(channel);
}

TEST(Controller, NullHandlesGiveTheFailureValues)
{
    DeviceInfo info{};
    info.size = sizeof info;
    ConfigInfo config{};
    config.size = sizeof config;
    std::uint8_t out[8];
    EXPECT_EQ(ControllerAttach(nullptr), nullptr);
    EXPECT_EQ(ControllerGetChannel(nullptr), nullptr);
    EXPECT_FALSE(ControllerGetDeviceInfo(nullptr, &info));
    EXPECT_FALSE(ControllerGetConfig(nullptr, &config));
    EXPECT_EQ(ControllerSetScanMode(nullptr, 4), 0u);
    EXPECT_EQ(ControllerRead(nullptr, 68, out, 8), 0);
    EXPECT_EQ(ControllerReadReferenceLevels(nullptr, out, 8), 0);
    // Only the scan frame read reports failure as -1; the other reads here give 0.
    EXPECT_EQ(ControllerReadScanFrame(nullptr, out, 8), -1);
    ControllerClose(nullptr);
}

class OpenController : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(controller, nullptr); }
    void TearDown() override { ControllerClose(controller); }

    SimFrame sim;
    // Opened by the initialiser, so it must stay below sim, whose path it needs. SetUp then stops
    // the test if the result is null.
    Controller* controller = ControllerOpen(sim.Path());
};

// A caller record of `size` bytes of capacity inside a larger buffer full of a marker.
struct CallerRecord {
    // 25 words are 100 bytes, the largest capacity used below, so even that record lies wholly
    // inside the array.
    std::uint32_t words[25];
    explicit CallerRecord(std::uint32_t size)
    {
        std::fill(std::begin(words), std::end(words), untouched);
        // The first word is the record's size field: on entry it tells the call how many bytes it
        // may write.
        words[0] = size;
    }
    DeviceInfo* Info() { return reinterpret_cast<DeviceInfo*>(words); }
};

TEST_F(OpenController, DeviceInfoCarriesTheDescription)
{
    DeviceInfo info{};
    info.size = sizeof info;
    ASSERT_TRUE(ControllerGetDeviceInfo(controller, &info));
    const auto& description = sim.frame->description();
    EXPECT_EQ(info.size, 44u);
    EXPECT_EQ(info.id_word_1, description.id_word_1);
    EXPECT_EQ(info.id_word_2, description.id_word_2);
    EXPECT_EQ(info.protocol_level, description.protocol_level);
    EXPECT_EQ(info.x_count, description.x_count);
    EXPECT_EQ(info.y_count, description.y_count);
    EXPECT_EQ(info.x_fan_size, description.x_fan_size);
    EXPECT_EQ(info.y_fan_size, description.y_fan_size);
    EXPECT_EQ(info.diagonal_inches, description.diagonal_inches);
}

TEST_F(OpenController, DeviceInfoCopiesNoMoreThanTheCallersCapacity)
{
    // 12 bytes hold the size and the two ID words, so the fourth word must keep its marker. The
    // size comes back as 44, the full record's length, though less was copied.
    CallerRecord small(12);
    ASSERT_TRUE(ControllerGetDeviceInfo(controller, small.Info()));
    EXPECT_EQ(small.Info()->size, 44u);
    EXPECT_EQ(small.Info()->id_word_1, 0x11223344u);
    EXPECT_EQ(small.Info()->id_word_2, 0x55667788u);
    EXPECT_EQ(small.Info()->protocol_level, untouched);

    CallerRecord large(100);
    ASSERT_TRUE(ControllerGetDeviceInfo(controller, large.Info()));
    EXPECT_EQ(large.Info()->size, 44u);
    EXPECT_EQ(large.Info()->diagonal_inches, 55u);
    // Word 11 starts at byte 44, right after the record, so a larger capacity must not lead to a
    // longer write.
    EXPECT_EQ(large.words[11], untouched);

    // With no capacity not even the size is written back, and the call still succeeds, as it does
    // for a null record.
    CallerRecord none(0);
    EXPECT_TRUE(ControllerGetDeviceInfo(controller, none.Info()));
    EXPECT_EQ(none.words[0], 0u);
    EXPECT_EQ(none.words[1], untouched);
    EXPECT_TRUE(ControllerGetDeviceInfo(controller, nullptr));
}

TEST_F(OpenController, ConfigFollowsTheSameSizeRule)
{
    ConfigInfo config{};
    config.size = sizeof config;
    ASSERT_TRUE(ControllerGetConfig(controller, &config));
    EXPECT_EQ(config.size, 36u);
    EXPECT_TRUE(ControllerGetConfig(controller, nullptr));
    // The call with a null record sent its request as well, hence two.
    EXPECT_EQ(sim.Requests(18).size(), 2u);
}

// Each field from its own place in the reply: distinct values, so that two fields read
// from each other's place show.
TEST(ControllerConfig, EachFieldComesFromItsOwnPlaceInTheReply)
{
    sim::frame_description d = SmallFrame();
    d.layout = 2;
    d.diagonal_inches = 55;
    d.x_fan_size = 9;
    d.y_fan_size = 5;
    SimFrame sim(d);
    Controller* controller = ControllerOpen(sim.Path());
    ASSERT_NE(controller, nullptr);
    ConfigInfo config{};
    config.size = sizeof config;
    ASSERT_TRUE(ControllerGetConfig(controller, &config));
    // The simulated frame derives these words from the first two IDs: 0x11223344 ^ 0x5A5A5A5A is
    // 0x4B78691E, which differs from both IDs and so shows a mix-up.
    EXPECT_EQ(config.id_word_3, 0x11223344u ^ 0x5A5A5A5Au);
    EXPECT_EQ(config.id_word_4, 0x55667788u ^ 0xA5A5A5A5u);
    EXPECT_EQ(config.setting_1, 2u);   // layout
    EXPECT_EQ(config.setting_2, 55u);  // diagonal
    EXPECT_EQ(config.setting_3, 7u);   // LEDs of both axes
    EXPECT_EQ(config.setting_4, 9u);   // X fan size
    EXPECT_EQ(config.setting_5, 5u);   // Y fan size
    EXPECT_EQ(config.setting_6, 0u);
    ControllerClose(controller);
}

TEST_F(OpenController, ScanModeIsSentLittleEndianAndTheReplyReturned)
{
    EXPECT_EQ(ControllerSetScanMode(controller, 2), 2u);
    EXPECT_EQ(ControllerSetScanMode(controller, 4), 4u);
    EXPECT_EQ(sim.frame->scan_mode(), 4u);
    const auto requests = sim.Requests(32);
    ASSERT_EQ(requests.size(), 2u);
    // The second request carried mode 4, low byte first. Only the first four bytes are compared,
    // since the payload may be longer than the mode.
    EXPECT_EQ(HID::bytes(requests[1].payload.begin(), requests[1].payload.begin() + 4),
              (HID::bytes{4, 0, 0, 0}));
}

TEST_F(OpenController, ReferenceLevelsWithNoLengthSendNothing)
{
    std::uint8_t levels[8];
    EXPECT_EQ(ControllerReadReferenceLevels(controller, levels, 0), 0);
    EXPECT_EQ(ControllerReadReferenceLevels(controller, nullptr, 8), 0);
    EXPECT_TRUE(sim.Requests(68).empty());
    // The valid call is the counterpart: it adds the single request, which shows that the empty
    // record above was no accident of the counting.
    EXPECT_EQ(ControllerReadReferenceLevels(controller, levels, sizeof levels), 8);
    EXPECT_EQ(sim.Requests(68).size(), 1u);
}

TEST_F(OpenController, ScanFramesComeThroughTheEventQueue)
{
    std::uint8_t frame[64];
    std::int32_t length = -1;
    // A read gives -1 while no frame has come, so it is tried up to 100 times until a length
    // arrives.
    for (int tries = 0; tries < 100 && length < 0; ++tries)
        length = ControllerReadScanFrame(controller, frame, sizeof frame);
    EXPECT_EQ(length, 59);
}

TEST_F(OpenController, AfterAnUnplugEveryCallFails)
{
    sim.frame->unplug();
    DeviceInfo info{};
    info.size = sizeof info;
    std::uint8_t out[8];
    EXPECT_FALSE(ControllerGetDeviceInfo(controller, &info));
    EXPECT_EQ(ControllerSetScanMode(controller, 4), 0u);
    EXPECT_EQ(ControllerReadReferenceLevels(controller, out, sizeof out), 0);
    // Frames queued before the unplug may still come out; then reads end at once.
    int queued = 0;
    // The buffer has 8 bytes, but a frame still reports its full 59. The limit of 32 ends the loop
    // if frames never stop coming, and the check below then fails.
    while (ControllerReadScanFrame(controller, out, sizeof out) == 59 && queued < 32)
        ++queued;
    EXPECT_LT(queued, 32);
    EXPECT_EQ(ControllerReadScanFrame(controller, out, sizeof out), -1);
    // The handle stays valid after the unplug and keeps its channel until TearDown closes it.
    EXPECT_NE(ControllerGetChannel(controller), nullptr);
}

}  // namespace
}  // namespace zundrel::vendor::test
