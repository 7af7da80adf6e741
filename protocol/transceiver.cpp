/*
 * Runs one reader thread that sorts incoming messages into the event and the response queue, where
 * callers wait for a command. Each queue's messages, wake-up count and interrupt flag change only
 * under its lock, so a caller that starts to wait cannot miss a message added in between. The
 * reader ends when `running` is cleared or the transit is dead, and then wakes the waiters of both
 * queues.
 */
#include "protocol/transceiver.h"

#include <chrono>
#include <system_error>
#include <utility>

#include "protocol/commands.h"

namespace zundrel::vendor {

namespace {

// Looks at the front only: a message of another command there is discarded.
bool FrontMatches(MessageRing& messages, std::uint8_t command)
{
    if (messages.empty())
        return false;
    if (messages.front().command == command)
        return true;
    messages.drop_front();
    return false;
}

std::chrono::steady_clock::time_point Deadline(std::uint32_t timeoutMs)
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
}

}  // namespace

Transceiver::Transceiver(Transit* transit, bool dropScanFrames)
    : dropCommand10(dropScanFrames),
      transit(transit)
{
    reader = std::thread(&Transceiver::Run, this);
}

Transceiver::~Transceiver()
{
    Stop();
}

bool Transceiver::Send(const Message& message)
{
    return transit->Send(message);
}

bool Transceiver::ReceiveEvent(Message& out, std::uint8_t command, std::uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> hold(events.lock);
    // Fixed once for the whole call, so that wake-ups by other events do not extend the wait.
    const auto deadline = Deadline(timeoutMs);
    for (;;) {
        if (events.interrupted)
            return false;
        while (!events.messages.empty() && events.messages.front().command != command)
            events.messages.drop_front();
        if (!events.messages.empty()) {
            events.messages.pop_into(out);
            return true;
        }
        if (!running || timeoutMs == 0 || !AwaitWakeUp(events, hold, deadline))
            return false;
    }
}

bool Transceiver::ReceiveResponse(Message& out, std::uint8_t command, std::uint32_t timeoutMs)
{
    return Receive(responses, out, command, timeoutMs);
}

void Transceiver::ClearResponses()
{
    std::lock_guard<std::mutex> hold(responses.lock);
    responses.messages.clear();
}

void Transceiver::InterruptEvents()
{
    Interrupt(events);
}

void Transceiver::InterruptResponses()
{
    Interrupt(responses);
}

bool Transceiver::ResponsesInterrupted()
{
    std::lock_guard<std::mutex> hold(responses.lock);
    return responses.interrupted;
}

void Transceiver::Stop()
{
    // The reader sees this only when its current transit->Receive returns, so with a silent
    // transit the join lasts until a message comes or the carrier fails.
    running = false;
    try {
        if (reader.joinable())
            reader.join();
    } catch (const std::system_error&) {
    }
}

void Transceiver::Run()
{
    Message message;  // its buffer is reused for every message this thread receives
    while (running) {
        if (transit->Receive(message)) {
            if (!(dropCommand10 && message.command == commands::scanFrame))
                Add(message);
        } else if (!transit->IsAlive()) {
            break;
        }
    }
    // Cleared before the wake-ups, so that a woken caller finds it false and gives up instead of
    // waiting again.
    running = false;
    Wake(events);
    Wake(responses);
}

void Transceiver::Add(Message& message)
{
    Queue& queue = IsEvent(message.command) ? events : responses;
    std::lock_guard<std::mutex> hold(queue.lock);
    // With a limit of 30 the queue grows to 31 messages; the next one finds 31 > 30, drops them
    // all and is queued alone.
    if (queue.messages.size() > queueLimit)
        queue.messages.clear();
    queue.messages.push(message);
    ++queue.wakeups;
    queue.signal.notify_all();
}

void Transceiver::Wake(Queue& queue)
{
    std::lock_guard<std::mutex> hold(queue.lock);
    ++queue.wakeups;
    queue.signal.notify_all();
}

void Transceiver::Interrupt(Queue& queue)
{
    std::lock_guard<std::mutex> hold(queue.lock);
    // Stays set for good. AwaitWakeUp tests the flag itself, so the wake-up count needs no change.
    queue.interrupted = true;
    queue.signal.notify_all();
}

bool Transceiver::AwaitWakeUp(Queue& queue, std::unique_lock<std::mutex>& hold,
                              std::chrono::steady_clock::time_point deadline)
{
    // Read under the lock the caller already holds; a spurious wake-up leaves the count equal and
    // the wait goes on.
    const std::uint64_t seen = queue.wakeups;
    return queue.signal.wait_until(hold, deadline,
                                   [&] { return queue.wakeups != seen || queue.interrupted; });
}

bool Transceiver::Receive(Queue& queue, Message& out, std::uint8_t command, std::uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> hold(queue.lock);
    if (queue.interrupted)
        return false;
    if (!FrontMatches(queue.messages, command)) {
        // The state is tested afresh after the wait, as the lock was free meanwhile. A zero
        // time-out makes this a single look at the front.
        if (!running || timeoutMs == 0 || !AwaitWakeUp(queue, hold, Deadline(timeoutMs)) ||
            queue.interrupted || !FrontMatches(queue.messages, command) || !running)
            return false;
    }
    queue.messages.pop_into(out);
    return true;
}

}  // namespace zundrel::vendor
