/*
 * Waits for one socket with poll and translates between the socket_readable and socket_writable
 * flags and poll's own event bits.
 */
#include "station/results/socket_wait.h"

#include <poll.h>

#include <cerrno>

namespace velmora::orvisto::station {

int wait_for_socket(int socket, int wanted, std::chrono::milliseconds limit)
{
    pollfd fd{socket, 0, 0};
    if (wanted & socket_readable)
        fd.events |= POLLIN;
    if (wanted & socket_writable)
        fd.events |= POLLOUT;
    const int ready = ::poll(&fd, 1, static_cast<int>(limit.count()));
    if (ready < 0)
        return errno == EINTR ? 0 : -1;
    // An error or hang-up counts as ready both ways, so that the caller goes on to the call that
    // reports the failure.
    if (fd.revents & (POLLERR | POLLHUP | POLLNVAL))
        return socket_readable | socket_writable;
    return ((fd.revents & POLLIN) ? socket_readable : 0) |
           ((fd.revents & POLLOUT) ? socket_writable : 0);
}

}  // namespace velmora::orvisto::station
