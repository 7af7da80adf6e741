#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>

namespace sim {

// A set of command codes that any thread may change while another reads it.
class command_set {
public:
    void add(std::uint8_t command) { word(command).fetch_or(bit(command)); }
    void remove(std::uint8_t command) { word(command).fetch_and(~bit(command)); }
    void clear()
    {
        for (auto& w : words)
            w.store(0);
    }
    bool contains(std::uint8_t command) const
    {
        return (words[command / 64].load() & bit(command)) != 0;
    }

private:
    static std::uint64_t bit(std::uint8_t command) { return std::uint64_t{1} << (command % 64); }
    std::atomic<std::uint64_t>& word(std::uint8_t command) { return words[command / 64]; }
    std::array<std::atomic<std::uint64_t>, 4> words{};
};

// One fault that strikes at one step of every conversation with the host. A conversation
// begins each time a host opens the frame through a sim::device. The step is the count-th
// request with `command` of the conversation (for area reads, command 64, the count-th read
// of `area`), or, with command 10, the count-th scan frame since the conversation's last
// request with the code `after` (any request when 0; no frame counts before it). One
// word, so that std::atomic holds it without a lock.
struct alignas(std::uint64_t) step_fault {
    enum kind_type : std::uint8_t {
        none,
        silence,        // turns `silent` on, so the step's request goes unanswered
        unplug,         // unplugs the frame instead of answering or sending
        short_message,  // the step's reply or scan frame is cut to short_reply_bytes
        wrong_command,  // ... carries the code after its own (a scan frame: event 11)
        // ... is preceded by a fragment under its own code that a correct reassembler
        // drops without losing the message
        malformed_fragment,
        delay,  // ... falls due step_delay later
        flood,  // turns `event_flood` on
    };
    kind_type kind = none;
    std::uint8_t command = 0;
    std::uint8_t after = 0;
    std::uint16_t area = 0;
    std::uint16_t count = 1;
};
static_assert(sizeof(step_fault) == sizeof(std::uint64_t));

// Misbehaviour on demand. Every field may be changed at any time from any thread; all are
// off by default. A change takes effect at the next report the frame takes or gives.
struct faults {
    // Nothing is answered (requests received meanwhile are dropped) and nothing streams.
    std::atomic<bool> silent{false};
    // Unplug as soon as a request with this command code arrives (-1: never).
    std::atomic<int> unplug_at_command{-1};
    // Unplug right after this many input reports in all have been delivered (0: never).
    std::atomic<std::uint64_t> unplug_after_reports{0};
    // Time between a request's arrival and its reply becoming due.
    std::atomic<std::chrono::milliseconds> reply_delay{std::chrono::milliseconds(0)};
    // Replies to these commands lose their tail: the reply payload is cut to
    // short_reply_bytes before framing (zero padding fills the fragment, and a long
    // reply comes in correspondingly fewer fragments). Command 10 cuts scan frames.
    command_set short_reply;
    std::atomic<std::uint32_t> short_reply_bytes{10};
    // Replies carry this command code instead of the request's (0: the right code).
    std::atomic<std::uint8_t> wrong_command{0};
    // Each message is preceded by one fragment that a correct reassembler must drop on
    // its own (count 0, or an index not below its count) without losing the message.
    std::atomic<bool> malformed_fragments{false};
    // The next this many messages are each preceded by the lone first fragment of a
    // longer message; a reassembler that meets a fresh first fragment then drops both,
    // so each of those messages is lost. Counts down as they go out.
    std::atomic<std::uint32_t> stale_partials{0};
    // Events 11, 12, 20 and 70 stream whenever nothing else is due.
    std::atomic<bool> event_flood{false};
    // Area reads deliver (and announce) this many bytes fewer than they should.
    std::atomic<std::uint16_t> area_short_by{0};
    // Area reads announce this many delivered bytes (0: the true count); the data field
    // still holds only what the area has.
    std::atomic<std::uint16_t> area_overlong{0};
    // Strikes again in each conversation that reaches its step; touch_frame::strikes()
    // counts how often it did.
    std::atomic<step_fault> at_step{step_fault{}};
    std::atomic<std::chrono::milliseconds> step_delay{std::chrono::milliseconds(0)};
};

}  // namespace sim
