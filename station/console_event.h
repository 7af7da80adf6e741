#pragma once

#include <chrono>

namespace velmora::orvisto::station {

// The events a Windows console sends its programs. For its close, the user's logoff and a
// shutdown the system ends the process as soon as the handler returns: the station's handler
// then holds the process until the station has ended, its checks under way kept and its
// counts printed, within what the system allows (5 s for a close).
enum class console_event { interrupt, break_key, close, logoff, shutdown, other };

struct console_answer {
    bool stop = false;              // asks the station to stop; otherwise the system's default
    bool wait_for_station = false;  // returns only once the station has ended
};

console_answer answer_to(console_event event);

constexpr std::chrono::milliseconds console_end_allowance{4500};

}  // namespace velmora::orvisto::station
