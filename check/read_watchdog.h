#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "protocol/channel.h"

namespace velmora::orvisto::check {

// An event read waits for the controller without end: past `deadline` this ends the read
// under way and every later one on `channel`.
class read_watchdog {
public:
    read_watchdog(Channel* channel, std::chrono::steady_clock::time_point deadline);
    ~read_watchdog();
    read_watchdog(const read_watchdog&) = delete;
    read_watchdog& operator=(const read_watchdog&) = delete;

    bool fired() const { return fired_.load(); }

private:
    void watch(Channel* channel, std::chrono::steady_clock::time_point deadline);

    std::mutex lock;
    std::condition_variable wake;
    bool done = false;
    std::atomic<bool> fired_{false};
    std::thread thread;  // last: starts once the fields above are ready
};

}  // namespace velmora::orvisto::check
