#pragma once

#include <functional>
#include <thread>

namespace velmora::orvisto::station {

// While this lives, Ctrl+C and SIGTERM (on Windows the console's Ctrl+C, Ctrl+Break and
// close) only ask the station to stop; a read of standard input under way in the thread
// that made it ends. One at a time.
class stop_signal {
public:
    stop_signal();
    ~stop_signal();
    stop_signal(const stop_signal&) = delete;
    stop_signal& operator=(const stop_signal&) = delete;

    bool requested() const;
};

// A thread on which the stop signals never land, so that they reach the thread waiting for
// the technician.
std::thread thread_without_stop_signals(std::function<void()> body);

}  // namespace velmora::orvisto::station
