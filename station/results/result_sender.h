#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "station/results/pg_db.h"
#include "station/results/sqlite_results.h"

namespace velmora::orvisto::station {

struct sender_settings {
    std::size_t batch = 500;  // rows in one transaction
    std::chrono::milliseconds first_retry{1000}, longest_retry{60000};
    // A server away this long without a refusal of its own is said; any trouble said is
    // said again at this interval while rows wait.
    std::chrono::milliseconds quiet_wait{std::chrono::minutes(5)};
    std::chrono::milliseconds repeat{std::chrono::minutes(10)};
    // How long a stop lets the rows kept last go out before they wait for the next start.
    std::chrono::milliseconds stop_allowance{500};
    pg_limits limits;  // its stop is the sender's own
};

// Sends the rows of a local results file to the server on a thread of its own, a batch
// per transaction, with back-off while the server is away; the station never waits for it.
// `notice` gets the messages for the technician (on the sender's thread).
class result_sender {
public:
    result_sender(std::string target, const std::string& local, sender_settings settings,
                  std::function<void(const std::string&)> notice);
    ~result_sender();
    result_sender(const result_sender&) = delete;
    result_sender& operator=(const result_sender&) = delete;

    // A row was kept.
    void wake();
    // Ends the sending within the stop allowance and a tenth of a second; the number of
    // rows that still wait for the server.
    std::int64_t finish();

private:
    enum class attempt { sent, idle, failed };
    void run();
    attempt send_batch(std::unique_ptr<pg_db>& server);
    void send(pg_db& server, const std::vector<pending_row>& rows);
    attempt failed(std::unique_ptr<pg_db>& server, const store_error& error, bool worth_waiting);
    void trouble(const store_error& error, bool worth_waiting);
    bool idle();
    bool pause(std::chrono::milliseconds time);

    std::string target;
    sqlite_results local;
    sender_settings settings;
    std::function<void(const std::string&)> notice;

    using clock = std::chrono::steady_clock;
    std::chrono::milliseconds retry;
    clock::time_point away_since{}, said_at{};
    std::string last_said;  // the trouble said last; empty while none is

    std::mutex lock;
    std::condition_variable changed;
    bool woken = false, stopping = false, done = false;  // lock
    std::atomic<bool> abandon{false};
    std::thread thread;
};

// Whether a server failure is one to wait out quietly (no answer, starting up, too many
// connections, a lost connection) rather than a refusal to say at once.
bool worth_waiting(const std::string& sqlstate);

}  // namespace velmora::orvisto::station
