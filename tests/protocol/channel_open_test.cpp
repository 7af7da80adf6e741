#include <gtest/gtest.h>

#include <string>

#include "protocol/channel.h"
#include "sim/answers.h"
#include "tests/protocol/sim_fixture.h"

namespace {

// A controller that streams from the start meets the reader thread as it starts: the
// first frame must not be lost while the channel is still being set up. Each attempt is
// a fresh race, so the test opens many channels.
TEST(channel_open, keeps_the_scan_frames_that_arrive_while_it_opens)
{
    sim::scoped_source source;
    sim::controller_answers answers = sim::model_answers(zundrel::vendor::test::SmallFrame());
    answers.scans.contents = {{1}, {2}, {3}};
    answers.scans.order = {0, 1, 2};
    answers.scans.repeat = false;
    for (int attempt = 0; attempt < 500; ++attempt) {
        auto identity = zundrel::vendor::test::SmallFrame();
        identity.path = "sim:open" + std::to_string(attempt);
        const auto frame = source.get().add(identity, answers);
        Channel* channel = ChannelOpen(identity.path.c_str());
        ASSERT_NE(channel, nullptr);
        std::uint8_t first = 0;
        EXPECT_GT(ChannelReadEvent(channel, 10, &first, 1), 0);
        ChannelClose(channel);
        frame->unplug();
        ASSERT_EQ(first, 1) << "attempt " << attempt;
    }
}

}  // namespace
