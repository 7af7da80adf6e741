#include "station/results/socket_wait.h"

#include <winsock2.h>

namespace velmora::orvisto::station {

// select, not WSAPoll: WSAPoll on Windows before 10 version 2004 never reports a connection
// that failed, so a refused connect would only end at its time limit.
int wait_for_socket(int socket, int wanted, std::chrono::milliseconds limit)
{
    const auto s = static_cast<SOCKET>(socket);
    fd_set reading, writing, failing;
    FD_ZERO(&reading);
    FD_ZERO(&writing);
    FD_ZERO(&failing);
    if (wanted & socket_readable)
        FD_SET(s, &reading);
    if (wanted & socket_writable)
        FD_SET(s, &writing);
    FD_SET(s, &failing);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit);
    timeval timeout{static_cast<long>(seconds.count()),
                    static_cast<long>((limit - seconds).count() * 1000)};
    const int ready = ::select(0, &reading, &writing, &failing, &timeout);
    if (ready == SOCKET_ERROR)
        return -1;
    if (FD_ISSET(s, &failing))
        return socket_readable | socket_writable;
    return (FD_ISSET(s, &reading) ? socket_readable : 0) |
           (FD_ISSET(s, &writing) ? socket_writable : 0);
}

}  // namespace velmora::orvisto::station
