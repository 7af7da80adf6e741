#include "station/stop_signal.h"

#include <pthread.h>

#include <atomic>
#include <csignal>

namespace velmora::orvisto::station {
namespace {

std::atomic<bool> stop_asked{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

struct sigaction previous_int, previous_term, previous_pipe;

void ask_stop(int)
{
    stop_asked.store(true);
}

sigset_t stop_signals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

// Without SA_RESTART, so that a blocked read of the technician's input returns.
stop_signal::stop_signal()
{
    stop_asked.store(false);
    struct sigaction action {};
    action.sa_handler = ask_stop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous_int);
    sigaction(SIGTERM, &action, &previous_term);
    // A closed standard output (a pipe whose reader is gone) must not end the station
    // while checks are under way; the lines are lost, the results are not.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previous_pipe);
}

stop_signal::~stop_signal()
{
    sigaction(SIGINT, &previous_int, nullptr);
    sigaction(SIGTERM, &previous_term, nullptr);
    sigaction(SIGPIPE, &previous_pipe, nullptr);
}

bool stop_signal::requested() const
{
    return stop_asked.load();
}

std::thread thread_without_stop_signals(std::function<void()> body)
{
    const sigset_t blocked = stop_signals();
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    std::thread thread(std::move(body));
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return thread;
}

}  // namespace velmora::orvisto::station
