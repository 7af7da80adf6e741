#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace HID {

// Where a device keeps its open connection (anything with `mark_closed`). Each call holds
// the connection for as long as it runs; `close` takes it out and marks it closed, and
// the last call to let go releases it, so no call ever runs on a released one.
template <class Connection>
class connection_slot {
public:
    std::shared_ptr<Connection> lease() const
    {
        std::lock_guard<std::mutex> guard(lock);
        return current;
    }

    // An open slot stays as it is; otherwise `open` makes the connection, null if it fails.
    template <class Open>
    bool open(Open open)
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!current)
            current = open();
        return current != nullptr;
    }

    // False when there was nothing to close.
    bool close()
    {
        std::shared_ptr<Connection> closing;
        {
            std::lock_guard<std::mutex> guard(lock);
            closing = std::move(current);
        }
        if (!closing)
            return false;
        closing->mark_closed();
        return true;
    }

private:
    mutable std::mutex lock;
    std::shared_ptr<Connection> current;  // null while closed
};

}  // namespace HID
