/*
 * Checks how Transceiver sorts incoming messages into an event queue and a response queue, and
 * what ends a wait on either. Tests push messages into a fake device; the transceiver's reader
 * thread takes and sorts them, and the test thread then asks for them by command. WaitIdle()
 * between the two steps makes zero-wait checks dependable. Where a message, an interrupt or the
 * end of the link has to arrive during a wait, a second thread triggers it after a short delay and
 * is joined before the test ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <thread>

#include "protocol/hid_transit.h"
#include "protocol/transceiver.h"
#include "tests/protocol/fake_device.h"

namespace zundrel::vendor::test {
namespace {

// The largest 32-bit value. Tests pass it where something other than elapsed time has to end the
// wait.
constexpr std::uint32_t forever = 4294967295u;
// Far beyond any wait a passing test makes: a wait that is not cut short fails, not hangs.
constexpr std::uint32_t patient = 60000;

struct Link {
    FakeDevice device;
    hid::Transit transit{&device};
    Transceiver transceiver{&transit};

    // Queues the messages through the reader thread and waits until it has sorted them.
    void Deliver(std::initializer_list<std::uint8_t> commands)
    {
        // Each message carries its position in the list as its first payload byte, starting from 0
        // on every call, so a test can tell which one it got.
        std::uint8_t tag = 0;
        for (std::uint8_t command : commands)
            device.Push(MakeMessage(command, {tag++}));
        device.WaitIdle();
    }
    // Closing first makes a blocked read() return false, which lets the reader thread finish
    // before the members are destroyed.
    ~Link() { device.close(); }
};

// The tags expected below are positions in this list: the events 70, 10, 11, 12 and 20 carry 0, 2,
// 3, 4 and 5, and the responses 16 and 64 carry 1 and 6. Command 10 is dropped by default, so the
// flag has to be cleared before delivery.
TEST(Transceiver, SortsEventsAndResponsesIntoTheirQueues)
{
    Link link;
    link.transceiver.dropCommand10 = false;
    link.Deliver({70, 16, 10, 11, 12, 20, 64});
    // A message in the wrong queue would sit at a front and fail the next take.
    Message message;
    for (auto [command, tag] : {std::pair{70, 0}, {10, 2}, {11, 3}, {12, 4}, {20, 5}}) {
        ASSERT_TRUE(link.transceiver.ReceiveEvent(message, command, 0)) << command;
        EXPECT_EQ(message.payload[0], tag);
    }
    for (auto [command, tag] : {std::pair{16, 1}, {64, 6}}) {
        ASSERT_TRUE(link.transceiver.ReceiveResponse(message, command, 0)) << command;
        EXPECT_EQ(message.payload[0], tag);
    }
}

// Payload buffers go round between the reader and the callers: a message must never
// carry bytes or length left over from an earlier, longer one.
TEST(Transceiver, MessagesKeepTheirOwnPayloadsAsBuffersAreReused)
{
    Link link;
    link.transceiver.dropCommand10 = false;
    Message message;
    for (int round = 0; round < 40; ++round) {
        // Even rounds send 177 bytes and odd ones 59, so each short message follows a longer one.
        // Both lengths fill whole fragments, so no zero padding is added and the complete payload
        // can be compared.
        const std::size_t length = round % 2 ? 59 : 3 * 59;
        const auto tag = static_cast<std::uint8_t>(round);
        link.device.Push(MakeMessage(10, std::vector<std::uint8_t>(length, tag)));
        link.device.WaitIdle();
        ASSERT_TRUE(link.transceiver.ReceiveEvent(message, 10, 0)) << round;
        ASSERT_EQ(message.payload, std::vector<std::uint8_t>(length, tag)) << round;
    }
}

// Deliver() returns only once the reader is idle, so the flag does not change while a message is
// being sorted.
TEST(Transceiver, DropsScanFramesUntilAskedToKeepThem)
{
    Link link;
    link.Deliver({10});
    Message message;
    EXPECT_FALSE(link.transceiver.ReceiveEvent(message, 10, 0));
    link.transceiver.dropCommand10 = false;
    link.Deliver({10});
    EXPECT_TRUE(link.transceiver.ReceiveEvent(message, 10, 0));
}

// The queue holds up to 31 messages. When the next one arrives, those already there are thrown
// away and the newcomer is kept, so of the tags 0 to 31 only 31 is left.
TEST(Transceiver, The32ndQueuedMessageLeavesTheQueueHoldingOnlyItself)
{
    Link link;
    for (std::uint8_t tag = 0; tag < 32; ++tag)
        link.device.Push(MakeMessage(70, {tag}));
    link.device.WaitIdle();
    Message message;
    ASSERT_TRUE(link.transceiver.ReceiveEvent(message, 70, 0));
    EXPECT_EQ(message.payload[0], 31);
    EXPECT_FALSE(link.transceiver.ReceiveEvent(message, 70, 0));
}

// The other side of the same limit: with one message fewer nothing is lost and the order of
// arrival is kept.
TEST(Transceiver, ThirtyOneQueuedMessagesAreAllKept)
{
    Link link;
    for (std::uint8_t tag = 0; tag < 31; ++tag)
        link.device.Push(MakeMessage(70, {tag}));
    link.device.WaitIdle();
    Message message;
    for (std::uint8_t tag = 0; tag < 31; ++tag) {
        ASSERT_TRUE(link.transceiver.ReceiveEvent(message, 70, 0));
        EXPECT_EQ(message.payload[0], tag);
    }
}

// The request for 18 finds 64 at the front, removes it and fails without waiting. The 16 behind
// it, tagged 1, must survive that for the next call.
TEST(Transceiver, AResponseOfAnotherCommandAtTheFrontIsDiscarded)
{
    Link link;
    link.Deliver({64, 16});
    Message message;
    EXPECT_FALSE(link.transceiver.ReceiveResponse(message, 18, 0));
    EXPECT_TRUE(link.transceiver.ReceiveResponse(message, 16, 0));
    EXPECT_EQ(message.payload[0], 1);
}

// A response wait does not resume after a wake-up: the arrival of 64 ends the wait for 16 with
// false. A caller that wants to go on waiting has to call again.
TEST(Transceiver, AWaitEndsWithTheFirstWakeUpEvenWhenItBringsNothingUsable)
{
    Link link;
    Message message;
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        link.device.Push(MakeMessage(64));
    });
    // Finite: should the message beat the wait, it is discarded up front and nothing wakes it.
    EXPECT_FALSE(link.transceiver.ReceiveResponse(message, 16, 3000));
    late.join();
}

// Should the message be queued before the wait begins, the call finds it there, so the test does
// not depend on which thread is faster.
TEST(Transceiver, AWaitTakesAMatchingMessageThatArrivesDuringIt)
{
    Link link;
    Message message;
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        link.device.Push(MakeMessage(16, {42}));
    });
    EXPECT_TRUE(link.transceiver.ReceiveResponse(message, 16, forever));
    EXPECT_EQ(message.payload[0], 42);
    late.join();
}

TEST(Transceiver, ClearResponsesEmptiesOnlyTheResponseQueue)
{
    Link link;
    link.Deliver({16, 70});
    link.transceiver.ClearResponses();
    Message message;
    EXPECT_FALSE(link.transceiver.ReceiveResponse(message, 16, 0));
    EXPECT_TRUE(link.transceiver.ReceiveEvent(message, 70, 0));
}

TEST(Transceiver, AfterTheLinkEndsQueuedMessagesStillComeOutAndNothingWaits)
{
    Link link;
    link.Deliver({16});
    link.device.EndInput();
    Message message;
    // A wake-up from the ending reader; waiting for it must not hang.
    while (link.transceiver.running)
        link.transceiver.ReceiveEvent(message, 70, 1000);
    // The reader is gone by now, so even an unlimited wait returns at once. The response queued
    // earlier can still be taken, but only once.
    EXPECT_FALSE(link.transceiver.ReceiveEvent(message, 70, forever));
    EXPECT_TRUE(link.transceiver.ReceiveResponse(message, 16, forever));
    EXPECT_FALSE(link.transceiver.ReceiveResponse(message, 16, forever));
}

// Runs `action` on another thread once the caller has had time to start waiting.
std::thread Soon(std::function<void()> action)
{
    // The action is copied into the thread, but the lambdas passed in capture the test's locals by
    // reference, so the caller must join the thread before those go out of scope.
    return std::thread([action] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        action();
    });
}

// EndInput() makes the device's read() fail, the reader ends, and its ending has to wake the
// waiting caller, since no message will ever do so.
TEST(Transceiver, TheEndOfTheLinkWakesAPendingWait)
{
    Link link;
    Message message;
    std::thread end = Soon([&] { link.device.EndInput(); });
    EXPECT_FALSE(link.transceiver.ReceiveEvent(message, 10, forever));
    end.join();
}

// A controller may send other events while it scans: they must not end the wait for a frame.
TEST(Transceiver, AnEventReadSkipsOtherEventsUntilItsOwnArrives)
{
    Link link;
    link.transceiver.dropCommand10 = false;
    link.Deliver({70, 11});
    Message message;
    std::thread others = Soon([&] {
        // Together with the 70 and 11 queued beforehand, six foreign events precede the frame.
        // Unlike a response wait, an event wait has to continue through all of them.
        for (std::uint8_t command : {12, 20, 70, 11})
            link.device.Push(MakeMessage(command));
        link.device.Push(MakeMessage(10, {42}));
    });
    ASSERT_TRUE(link.transceiver.ReceiveEvent(message, 10, patient));
    EXPECT_EQ(message.payload[0], 42);
    others.join();
    // Skipped events are consumed, not put back: neither 70 is left.
    EXPECT_FALSE(link.transceiver.ReceiveEvent(message, 70, 0));
}

TEST(Transceiver, InterruptEndsAPendingEventReadAndEveryLaterOne)
{
    Link link;
    link.transceiver.dropCommand10 = false;
    Message message;
    std::thread interrupter = Soon([&] { link.transceiver.InterruptEvents(); });
    EXPECT_FALSE(link.transceiver.ReceiveEvent(message, 10, forever));
    interrupter.join();
    // A matching frame is now in reach, yet the read must still fail, because the interrupt
    // outlasts the wait it ended. The response read below shows that the other queue is not
    // affected.
    link.Deliver({10});
    EXPECT_FALSE(link.transceiver.ReceiveEvent(message, 10, forever));
    link.Deliver({16});
    EXPECT_TRUE(link.transceiver.ReceiveResponse(message, 16, 0));
}

TEST(Transceiver, InterruptResponsesEndsAPendingWaitAndLeavesEventsAlone)
{
    Link link;
    Message message;
    std::thread interrupter = Soon([&] { link.transceiver.InterruptResponses(); });
    EXPECT_FALSE(link.transceiver.ReceiveResponse(message, 16, patient));
    interrupter.join();
    EXPECT_TRUE(link.transceiver.ResponsesInterrupted());
    // Both queues receive a message after the interrupt: the response is refused although it
    // matches, and the event is handed out as usual.
    link.Deliver({16, 70});
    EXPECT_FALSE(link.transceiver.ReceiveResponse(message, 16, patient));
    EXPECT_TRUE(link.transceiver.ReceiveEvent(message, 70, 0));
}

// A bare notification would be lost with nobody waiting, so the interrupt has to be remembered as
// state that the read checks before it waits.
TEST(Transceiver, InterruptBeforeTheReadStartsIsNotLost)
{
    Link link;
    link.transceiver.InterruptEvents();
    Message message;
    EXPECT_FALSE(link.transceiver.ReceiveEvent(message, 10, forever));
}

TEST(Transceiver, DestructionAfterTheDeviceClosesJoinsTheReader)
{
    auto link = std::make_unique<Link>();
    link->device.close();
    // Destruction runs on another thread so that the test can put a limit of 10 seconds on it. The
    // link's destructor closes the device a second time, which only sets the flag and notifies
    // again.
    auto destroyed = std::async(std::launch::async, [&] { link.reset(); });
    EXPECT_EQ(destroyed.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

}  // namespace
}  // namespace zundrel::vendor::test
