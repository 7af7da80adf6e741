#pragma once

#include <unistd.h>

#include <atomic>

#include "hid/linux/device.h"

namespace HID {
namespace linux {

// An open hidraw node, shared by the calls that use it. `close` only marks it; the last
// call to let go releases the descriptor, so a poll never runs on a reused number.
class device_type::node {
public:
    explicit node(int fd) : fd_(fd) {}
    ~node() { ::close(fd_); }
    node(const node&) = delete;
    node& operator=(const node&) = delete;

    int fd() const { return fd_; }
    bool closed() const { return closed_.load(); }
    void mark_closed() { closed_.store(true); }

private:
    const int fd_;
    std::atomic<bool> closed_{false};
};

}  // namespace linux
}  // namespace HID
