#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace stationtest {

// A TCP listener on the loopback that passes each connection on to a Unix socket (the test
// server's), and makes the faults of a network on demand: a peer that stops answering in
// the middle of a transaction, or one that resets every connection.
class tcp_relay {
public:
    enum class mode { forward, reset };

    explicit tcp_relay(std::string unix_socket);
    ~tcp_relay();
    tcp_relay(const tcp_relay&) = delete;
    tcp_relay& operator=(const tcp_relay&) = delete;

    int port() const { return listen_port; }
    // Forwarding or resetting every connection, open or new.
    void set(mode next);
    // From the first client message that holds `marker` on, nothing more passes either
    // way, on any connection, until set() is called again.
    void freeze_at(const std::string& marker);
    // How many times the freeze held something back.
    int frozen() const { return freezes.load(); }

private:
    struct link {
        int client, server;
    };
    void run();
    void accept_one();
    bool pass(int from, int to, bool from_client);  // false when the link is done
    void close_all();

    std::string target;
    int listener = -1;
    int listen_port = 0;
    int wake[2] = {-1, -1};
    std::mutex lock;
    mode current = mode::forward;  // lock
    std::string freeze_marker;     // lock
    bool frozen_now = false;       // lock
    std::atomic<int> freezes{0};
    std::vector<link> links;  // the relay's thread only
    std::atomic<bool> ending{false};
    std::thread thread;
};

}  // namespace stationtest
