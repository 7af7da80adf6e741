#pragma once

#include <chrono>

namespace velmora::orvisto::station {

constexpr int socket_readable = 1;
constexpr int socket_writable = 2;

// Waits at most `limit` for the socket to become readable or writable as `wanted` asks.
// Returns what it became (an error or a hang-up counts as both, so that the next read or
// write reports it), 0 when the limit passed or a signal broke the wait, and -1 when the
// system cannot wait.
int wait_for_socket(int socket, int wanted, std::chrono::milliseconds limit);

}  // namespace velmora::orvisto::station
