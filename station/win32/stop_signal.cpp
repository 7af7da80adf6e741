#include "station/stop_signal.h"

#include <windows.h>

#include <atomic>

#include "station/console_event.h"

namespace velmora::orvisto::station {
namespace {

std::atomic<bool> stop_asked{false};
// Set once the station has ended, for a handler that holds the process until then.
const HANDLE station_ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);

console_event event_of(DWORD type)
{
    switch (type) {
    case CTRL_C_EVENT:
        return console_event::interrupt;
    case CTRL_BREAK_EVENT:
        return console_event::break_key;
    case CTRL_CLOSE_EVENT:
        return console_event::close;
    case CTRL_LOGOFF_EVENT:
        return console_event::logoff;
    case CTRL_SHUTDOWN_EVENT:
        return console_event::shutdown;
    default:
        return console_event::other;
    }
}

// The system calls this on a thread of its own. Handled, the process goes on: the station
// ends itself once its running checks are done.
BOOL WINAPI ask_stop(DWORD type)
{
    const console_answer answer = answer_to(event_of(type));
    if (!answer.stop)
        return FALSE;
    stop_asked.store(true);
    if (answer.wait_for_station)
        WaitForSingleObject(station_ended, static_cast<DWORD>(console_end_allowance.count()));
    return TRUE;
}

}  // namespace

stop_signal::stop_signal()
{
    stop_asked.store(false);
    ResetEvent(station_ended);
    SetConsoleCtrlHandler(ask_stop, TRUE);
}

stop_signal::~stop_signal()
{
    SetEvent(station_ended);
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
