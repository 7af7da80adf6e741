// Calls that end only by the requester's 4000 ms limit; kept apart so that they run in
// parallel with the quick tests.

#include <gtest/gtest.h>

#include "protocol/controller.h"
#include "tests/protocol/sim_fixture.h"

namespace zundrel::vendor::test {
namespace {

TEST(SilentController, IsAcceptedWithStatusZeroAndItsRequestsFail)
{
    SimFrame sim;
    sim.frame->fault().silent = true;
    // The status request times out and reads as zero, which refuses nothing.
    Controller* controller = ControllerOpen(sim.Path());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(sim.Requests(16).size(), 1u);
    DeviceInfo info{};
    info.size = sizeof info;
    EXPECT_FALSE(ControllerGetDeviceInfo(controller, &info));
    EXPECT_EQ(sim.Requests(16).size(), 2u);
    ControllerClose(controller);
}

TEST(WrongCommandReplies, AreDiscardedAndTheCallTimesOut)
{
    SimFrame sim;
    sim.frame->fault().wrong_command = 17;
    Channel* channel = ChannelOpen(sim.Path());
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(ChannelReadStatus(channel), 0);
    ChannelClose(channel);
}

}  // namespace
}  // namespace zundrel::vendor::test
