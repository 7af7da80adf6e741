#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "protocol/message.h"
#include "protocol/message_ring.h"
#include "protocol/transit.h"

namespace zundrel::vendor {

// Owns the reader thread of one controller link: it pulls messages out of the transit and
// sorts them into an event queue (commands 10, 11, 12, 20, 70) and a response queue (all
// others). Callers take messages out by command.
class Transceiver {
public:
    // `dropScanFrames` is where dropCommand10 starts: given here, it holds before the
    // reader thread takes its first message.
    explicit Transceiver(Transit* transit, bool dropScanFrames = true);
    ~Transceiver();
    Transceiver(const Transceiver&) = delete;
    Transceiver& operator=(const Transceiver&) = delete;

    bool Send(const Message& message);
    // Waits for an event with `command` until the time-out, discarding other events on the
    // way: a controller may send several kinds of event at once.
    bool ReceiveEvent(Message& out, std::uint8_t command, std::uint32_t timeoutMs);
    // Waits for one wake-up at most: false when it brings no response with `command`.
    bool ReceiveResponse(Message& out, std::uint8_t command, std::uint32_t timeoutMs);
    void ClearResponses();
    // From any thread: every pending and later ReceiveEvent returns false without waiting.
    void InterruptEvents();
    // The same for ReceiveResponse.
    void InterruptResponses();
    bool ResponsesInterrupted();
    void Stop();

    // A queue holding more than this many messages is emptied before the next one is added.
    const std::uint32_t queueLimit = 30;
    // Scan frames (command 10) are discarded while this is set.
    std::atomic<bool> dropCommand10;
    std::atomic<bool> running{true};

private:
    struct Queue {
        explicit Queue(std::size_t capacity) : messages(capacity) {}
        MessageRing messages;
        std::mutex lock;
        std::condition_variable signal;
        std::uint64_t wakeups = 0;  // counts notifications, so that a wait ends only on one
        bool interrupted = false;
    };

    void Run();
    // Queues `message`, which comes back holding a spare buffer for the next one.
    void Add(Message& message);
    static void Wake(Queue& queue);
    static void Interrupt(Queue& queue);
    // True when woken (by a message, the reader's end or an interrupt) before `deadline`.
    static bool AwaitWakeUp(Queue& queue, std::unique_lock<std::mutex>& hold,
                            std::chrono::steady_clock::time_point deadline);
    bool Receive(Queue& queue, Message& out, std::uint8_t command, std::uint32_t timeoutMs);

    // One slot more than the limit: the queue is emptied before it would overflow.
    Queue events{queueLimit + 1};
    Queue responses{queueLimit + 1};
    Transit* transit;
    std::thread reader;
};

}  // namespace zundrel::vendor
