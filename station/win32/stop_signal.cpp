#include "station/stop_signal.h"

#include <windows.h>

#include <atomic>

namespace velmora::orvisto::station {
namespace {

std::atomic<bool> stop_asked{false};

// The system calls this on a thread of its own. Handled, the process goes on: the station
// ends itself once its running checks are done.
BOOL WINAPI ask_stop(DWORD)
{
    stop_asked.store(true);
    return TRUE;
}

}  // namespace

stop_signal::stop_signal()
{
    stop_asked.store(false);
    SetConsoleCtrlHandler(ask_stop, TRUE);
}

stop_signal::~stop_signal()
{
    SetConsoleCtrlHandler(ask_stop, FALSE);
}

bool stop_signal::requested() const
{
    return stop_asked.load();
}

std::thread thread_without_stop_signals(std::function<void()> body)
{
    return std::thread(std::move(body));
}

}  // namespace velmora::orvisto::station
