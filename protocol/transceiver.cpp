#include "protocol/transceiver.h"

#include <chrono>
#include <system_error>
#include <utility>

namespace zundrel::vendor {

namespace {

bool IsEvent(std::uint8_t command)
{
    return command == 10 || command == 11 || command == 12 || command == 20 || command == 70;
}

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
    return Receive(events, out, command, timeoutMs);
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
    std::lock_guard<std::mutex> hold(events.lock);
    events.interrupted = true;
    events.signal.notify_all();
}

void Transceiver::Stop()
{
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
            if (!(dropCommand10 && message.command == 10))
                Add(message);
        } else if (!transit->IsAlive()) {
            break;
        }
    }
    running = false;
    Wake(events);
    Wake(responses);
}

void Transceiver::Add(Message& message)
{
    Queue& queue = IsEvent(message.command) ? events : responses;
    std::lock_guard<std::mutex> hold(queue.lock);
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

bool Transceiver::Receive(Queue& queue, Message& out, std::uint8_t command, std::uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> hold(queue.lock);
    if (queue.interrupted)
        return false;
    if (!FrontMatches(queue.messages, command)) {
        if (!running || timeoutMs == 0)
            return false;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        const std::uint64_t seen = queue.wakeups;
        const bool woken = queue.signal.wait_until(
            hold, deadline, [&] { return queue.wakeups != seen || queue.interrupted; });
        if (!woken || queue.interrupted || !FrontMatches(queue.messages, command) || !running)
            return false;
    }
    queue.messages.pop_into(out);
    return true;
}

}  // namespace zundrel::vendor
