#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "protocol/message.h"

namespace zundrel::vendor {

// A FIFO of messages in a fixed set of slots. Messages go in and out by swapping, so
// payload buffers stay with the slots and circulate between the reader thread and its
// callers instead of being allocated for every message.
class MessageRing {
public:
    explicit MessageRing(std::size_t capacity) : slots(capacity) {}

    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }
    Message& front() { return slots[head]; }

    // Takes `message` in; it comes back holding a spent slot's buffer. The ring must not
    // be full.
    void push(Message& message)
    {
        std::swap(slots[(head + count) % slots.size()], message);
        ++count;
    }
    // Hands the front message to `out`, whose old buffer stays behind for reuse.
    void pop_into(Message& out)
    {
        std::swap(out, slots[head]);
        drop_front();
    }
    void drop_front()
    {
        head = (head + 1) % slots.size();
        --count;
    }
    void clear()
    {
        head = 0;
        count = 0;
    }

private:
    std::vector<Message> slots;
    std::size_t head = 0;
    std::size_t count = 0;
};

}  // namespace zundrel::vendor
