/*
 * Runs Requester calls over a fake device, and once over a simulated frame, and checks the reports
 * sent, the bytes delivered or the text of the exception. A request passes through the transceiver
 * and the transit to the device's write(), where the responder queues replies on the calling
 * thread; the call then takes them back from the transceiver. The failure tests tell a failed
 * write, an ended link, an interrupt and an expired time limit apart by the message text.
 */
#include <gtest/gtest.h>

#include <thread>

#include "protocol/hid_transit.h"
#include "protocol/requester.h"
#include "protocol/transceiver.h"
#include "sim/device.h"
#include "tests/protocol/fake_device.h"
#include "tests/protocol/sim_fixture.h"
#include "tests/support/eventually.h"

namespace zundrel::vendor::test {
namespace {

// A timeout far beyond any wait below, so that ending with "request timed out" by mistake
// shows as a failure rather than a slow pass.
constexpr std::uint32_t patient = 60000;

// Members are built from the device upwards and destroyed in reverse. The destructor body runs
// before that and closes the device, so a reader blocked in read() returns before the transceiver
// is torn down.
struct Link {
    FakeDevice device;
    hid::Transit transit{&device};
    Transceiver transceiver{&transit};
    ~Link() { device.close(); }

    // Answers every request with these replies, in order.
    void AnswerWith(std::vector<Message> replies)
    {
        device.SetResponder([replies](const HID::bytes&, FakeDevice& target) {
            for (const auto& reply : replies)
                target.Push(reply);
        });
    }
};

// Gives "no failure" when the call returns normally, so a comparison with an expected text also
// catches a call that wrongly succeeds. Exceptions of other types pass through and fail the test.
std::string FailureOf(Requester& requester, std::uint8_t command, std::uint32_t outputLength)
{
    std::vector<std::uint8_t> output(outputLength);
    try {
        requester.Call(command, output.data(), outputLength, nullptr, 0);
    } catch (const Requester::RpcFailureException& failure) {
        return failure.what();
    }
    return "no failure";
}

// Byte 2 is 0x01: index 0 in the upper four bits, a count of 1 in the lower. The checksum is the
// payload sum, 4 + 0 + 0 + 0 = 4.
TEST(Requester, SendsOneReportWithIdFourAndTheInput)
{
    Link link;
    Requester requester(&link.transceiver, patient);
    const std::uint8_t input[4] = {4, 0, 0, 0};
    requester.Send(32, input, 4);
    const auto written = link.device.Written();
    ASSERT_EQ(written.size(), 1u);
    auto expected = Report(32, 0x01, {4, 0, 0, 0});
    expected[4] = 4;  // checksum
    EXPECT_EQ(written[0], expected);
}

// The reply to command 64 comes first and has to be passed over. Of the 59 bytes in the right
// reply only the 38 asked for may be copied, so output[38] must keep its 0xEE filler.
TEST(Requester, CopiesTheLeadingBytesOfTheMatchingResponse)
{
    Link link;
    std::vector<std::uint8_t> reply(59);
    for (std::size_t i = 0; i < reply.size(); ++i)
        reply[i] = static_cast<std::uint8_t>(i + 1);
    link.AnswerWith({MakeMessage(64), MakeMessage(16, reply)});
    Requester requester(&link.transceiver, patient);
    std::vector<std::uint8_t> output(40, 0xEE);
    requester.Call(16, output.data(), 38, nullptr, 0);
    EXPECT_EQ(std::vector<std::uint8_t>(output.begin(), output.begin() + 38),
              std::vector<std::uint8_t>(reply.begin(), reply.begin() + 38));
    EXPECT_EQ(output[38], 0xEE);
}

// The empty reply still travels as one fragment. With a length of zero the output pointer may be
// null, and the test passes when Call() throws nothing.
TEST(Requester, AnOutputLengthOfZeroAcceptsAnyResponseOfTheCommand)
{
    Link link;
    link.AnswerWith({MakeMessage(58)});
    Requester requester(&link.transceiver, patient);
    requester.Call(58, nullptr, 0, nullptr, 0);
    SUCCEED();
}

TEST(Requester, AResponseLeftFromAnEarlierCallIsNotTaken)
{
    Link link;
    link.device.Push(MakeMessage(16, {1}));
    // Makes sure the old reply is already sorted into the response queue before the call starts;
    // otherwise it could arrive during the call and count as a fresh one.
    link.device.WaitIdle();
    link.AnswerWith({MakeMessage(16, {2})});
    Requester requester(&link.transceiver, patient);
    std::uint8_t output = 0;
    requester.Call(16, &output, 1, nullptr, 0);
    EXPECT_EQ(output, 2);
}

TEST(Requester, AFailedWriteThrowsWithoutWaiting)
{
    Link link;
    link.device.FailWrites();
    Requester requester(&link.transceiver, patient);
    EXPECT_EQ(FailureOf(requester, 16, 38), "Unable to send report");
}

TEST(Requester, ALinkThatEndsDuringTheCallStopsItWithoutWaitingForTheTimeout)
{
    Link link;
    // EndInput() stops reads but not writes, so both calls get their request out and then fail on
    // the ended reader rather than with "Unable to send report".
    link.device.SetResponder([](const HID::bytes&, FakeDevice& target) { target.EndInput(); });
    Requester requester(&link.transceiver, patient);
    EXPECT_EQ(FailureOf(requester, 16, 38), "transceiver is stop");
    // Later calls find the reader gone and do not wait either.
    EXPECT_EQ(FailureOf(requester, 16, 38), "transceiver is stop");
}

// A stop request must not wait for a controller that is slow or silent.
TEST(Requester, AnInterruptEndsTheCallUnderWayAndLaterCallsSendNothing)
{
    Link link;
    Requester requester(&link.transceiver, patient);
    std::thread interrupter([&] {
        // Once the request is out, the call waits for its reply.
        orvisto_test::eventually([&] { return link.device.Written().size() == 1; });
        link.transceiver.InterruptResponses();
    });
    EXPECT_EQ(FailureOf(requester, 16, 38), "request interrupted");
    interrupter.join();
    // The interrupt stays in force: this call fails before it writes, which the unchanged count of
    // one written report confirms.
    EXPECT_EQ(FailureOf(requester, 16, 38), "request interrupted");
    EXPECT_EQ(link.device.Written().size(), 1u);
    // A command that waits for nothing still goes out.
    requester.Send(58, nullptr, 0);
    EXPECT_EQ(link.device.Written().size(), 2u);
}

// The first call gets as far as waiting and sees the link stop. After the unplug writes fail too,
// unlike after EndInput(), so the second call ends with the send error instead.
TEST(RequesterOverTheFrame, AnUnplugDuringTheCallEndsItWithTransceiverIsStop)
{
    auto frame = std::make_shared<sim::touch_frame>(SmallFrame());
    frame->fault().unplug_at_command = 16;
    sim::device device(frame);
    device.open(HID::device_type::access_read | HID::device_type::access_write);
    hid::Transit transit(&device);
    Transceiver transceiver(&transit);
    Requester requester(&transceiver, patient);
    EXPECT_EQ(FailureOf(requester, 16, 38), "transceiver is stop");
    EXPECT_EQ(FailureOf(requester, 16, 38), "Unable to send report");
    device.close();
}

// Each of these waits for the requester's 2000 ms response wait at least once.
TEST(RequesterTimeout, AResponseTooShortForTheOutputIsDroppedAndTheCallTimesOut)
{
    Link link;
    // One fragment carries 59 bytes, one short of the 60 that the call asks for.
    link.AnswerWith({MakeMessage(68, std::vector<std::uint8_t>(59, 1))});
    Requester requester(&link.transceiver, 100);
    EXPECT_EQ(FailureOf(requester, 68, 60), "request timed out");
}

// The reply to 18 may wake the waiting call but must neither satisfy it nor end it early with
// another error.
TEST(RequesterTimeout, AResponseOfAnotherCommandDoesNotEndTheCall)
{
    Link link;
    link.AnswerWith({MakeMessage(18)});
    Requester requester(&link.transceiver, 100);
    EXPECT_EQ(FailureOf(requester, 16, 38), "request timed out");
}

// The reply comes after 300 ms, past the requester's limit of 100 ms but within its longer
// response wait. The call therefore does receive a matching message and must still fail.
TEST(RequesterTimeout, AResponseTakenAfterTheTimeLimitStillFails)
{
    Link link;
    std::thread late;
    link.device.SetResponder([&late](const HID::bytes&, FakeDevice& target) {
        // A separate thread is needed because the responder runs inside write(): sleeping there
        // would delay the request, not the reply. The single request fragment starts just one
        // thread, and the test joins it before the link goes away.
        late = std::thread([&target] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            target.Push(MakeMessage(16));
        });
    });
    Requester requester(&link.transceiver, 100);
    EXPECT_EQ(FailureOf(requester, 16, 38), "request timed out");
    late.join();
}

}  // namespace
}  // namespace zundrel::vendor::test
