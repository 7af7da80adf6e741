/*
 * Runs a thread that sleeps until the deadline or until the destructor wakes it, and interrupts
 * the channel's events only in the first case. The channel must outlive this object.
 */
#include "check/read_watchdog.h"

namespace velmora::orvisto::check {

read_watchdog::read_watchdog(Channel* channel, std::chrono::steady_clock::time_point deadline)
    : thread(&read_watchdog::watch, this, channel, deadline)
{
}

read_watchdog::~read_watchdog()
{
    {
        // Setting the flag under the mutex keeps the wake-up from falling between the thread's
        // test of it and its sleep.
        std::lock_guard<std::mutex> hold(lock);
        done = true;
    }
    wake.notify_all();
    thread.join();
}

void read_watchdog::watch(Channel* channel, std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock<std::mutex> hold(lock);
    if (wake.wait_until(hold, deadline, [this] { return done; }))
        return;
    // Set before the interrupt, so that a reader whose read ends because of it already finds
    // fired() true.
    fired_ = true;
    ChannelInterruptEvents(channel);
}

}  // namespace velmora::orvisto::check
