/*
 * Stands between a TCP client on the loopback and a server on a Unix socket, and can cut or freeze
 * the connections on demand. One background thread runs the poll loop, accepts clients, pairs each
 * with a server connection and copies bytes both ways. Other threads steer it through the mode and
 * the freeze marker, which the lock guards, and a byte in the wake pipe makes the loop look again
 * at once. The list of links has no lock: only that thread uses it, and the destructor after
 * joining it.
 */
#include "tests/station/tcp_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace stationtest {
namespace {

int connect_unix(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and one byte fewer than its size is copied, so the path stays
    // null-terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A close that the peer sees as a reset, not an orderly end.
void reset(int fd)
{
    // Lingering on with a time of zero makes close drop unsent data and send a reset.
    linger abort{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    ::close(fd);
}

}  // namespace

// The port is left at zero, so the system picks a free one and getsockname reads it back. The
// thread starts last, once the listener and the wake pipe it polls exist.
tcp_relay::tcp_relay(std::string unix_socket) : target(std::move(unix_socket))
{
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener, 16) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
        ::pipe(wake) != 0)
        throw std::runtime_error("tcp_relay: cannot listen on the loopback");
    listen_port = ntohs(address.sin_port);
    thread = std::thread([this] { run(); });
}

tcp_relay::~tcp_relay()
{
    // Set before the wake byte is written, so the woken loop sees it. The descriptors are closed
    // only after the join, when nothing polls them.
    ending = true;
    (void)!::write(wake[1], "x", 1);
    thread.join();
    close_all();
    ::close(listener);
    ::close(wake[0]);
    ::close(wake[1]);
}

// A new mode also lifts a freeze and forgets its marker, so freeze_at has to be called after set,
// not before.
void tcp_relay::set(mode next)
{
    {
        const std::lock_guard<std::mutex> hold(lock);
        current = next;
        freeze_marker.clear();
        frozen_now = false;
    }
    (void)!::write(wake[1], "x", 1);
}

// Only arms the freeze. It needs no wake-up, because pass reads the marker when client data next
// arrives.
void tcp_relay::freeze_at(const std::string& marker)
{
    const std::lock_guard<std::mutex> hold(lock);
    freeze_marker = marker;
}

void tcp_relay::close_all()
{
    for (const link& l : links) {
        reset(l.client);
        ::close(l.server);
    }
    links.clear();
}

void tcp_relay::run()
{
    while (!ending) {
        bool frozen_links;
        {
            const std::lock_guard<std::mutex> hold(lock);
            if (current == mode::reset)
                close_all();
            // Copied so that the lock is not held during poll, which would block set and
            // freeze_at.
            frozen_links = frozen_now;
        }
        // The order fixes the indexes used below: the wake pipe is 0, the listener 1, and link i
        // has its client at 2 + 2i and its server at 3 + 2i, so link 1 sits at 4 and 5.
        std::vector<pollfd> fds{{wake[0], POLLIN, 0}, {listener, POLLIN, 0}};
        for (const link& l : links)
            for (const int fd : {l.client, l.server})
                fds.push_back({fd, POLLIN, 0});
        // Frozen links are not watched: poll only for the wake-up and new connections.
        const std::size_t watched = frozen_links ? 2 : fds.size();
        if (::poll(fds.data(), watched, 1000) <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            char drained[64];
            (void)!::read(wake[0], drained, sizeof drained);
        }
        // Frozen links stay open but unread, so their peers see silence and not a close. New
        // clients are still accepted.
        if (frozen_links) {
            if (fds[1].revents & POLLIN)
                accept_one();
            continue;
        }
        std::vector<link> kept;
        for (std::size_t i = 0; i < links.size(); ++i) {
            const link l = links[i];
            // Any event counts, not only POLLIN: poll also reports hang-ups and errors unasked,
            // and the read in pass then finds the end.
            const short from_client = fds[2 + 2 * i].revents, from_server = fds[3 + 2 * i].revents;
            const bool open = (!from_client || pass(l.client, l.server, true)) &&
                              (!from_server || pass(l.server, l.client, false));
            if (open) {
                kept.push_back(l);
            } else {
                ::close(l.client);
                ::close(l.server);
            }
        }
        links = std::move(kept);
        // Only now, so that every link above was among those polled.
        if (fds[1].revents & POLLIN)
            accept_one();
    }
}

void tcp_relay::accept_one()
{
    const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return;
    // Copied out so that connecting to the server happens without the lock.
    mode now;
    {
        const std::lock_guard<std::mutex> hold(lock);
        now = current;
    }
    const int server = now == mode::forward ? connect_unix(target) : -1;
    if (server < 0) {
        reset(client);
        return;
    }
    links.push_back({client, server});
}

bool tcp_relay::pass(int from, int to, bool from_client)
{
    char buffer[65536];
    const ssize_t got = ::read(from, buffer, sizeof buffer);
    // An end of stream from either side makes the loop close both ends of the link.
    if (got <= 0)
        return false;
    if (from_client) {
        const std::lock_guard<std::mutex> hold(lock);
        if (!freeze_marker.empty() &&
            std::string(buffer, static_cast<std::size_t>(got)).find(freeze_marker) !=
                std::string::npos) {
            // Held back for good: the peer then waits for an answer that never comes.
            frozen_now = true;
            // Returns true without forwarding, so the link is kept. The loop stops watching the
            // links from its next turn.
            ++freezes;
            return true;
        }
    }
    // A write may take only part of the data, so the rest is sent from where it stopped.
    for (ssize_t sent = 0; sent < got;) {
        const ssize_t n = ::write(to, buffer + sent, static_cast<std::size_t>(got - sent));
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

}  // namespace stationtest
