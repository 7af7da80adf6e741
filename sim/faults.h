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
};

}  // namespace sim
