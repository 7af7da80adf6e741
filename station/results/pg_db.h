#pragma once

#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "station/result_store.h"
#include "station/results/field.h"

namespace velmora::orvisto::station {

struct pg_result_free {
    void operator()(PGresult* result) const { PQclear(result); }
};
using pg_result = std::unique_ptr<PGresult, pg_result_free>;

// A failure of the results server or the way to it. `sqlstate` is the server's code
// (28P01, 42501, ...); empty where the server said nothing (no answer, a lost connection,
// a time limit, a stop).
class pg_error : public store_error {
public:
    pg_error(const std::string& message, std::string sqlstate)
        : store_error(message),
          sqlstate(std::move(sqlstate))
    {
    }
    std::string sqlstate;
};

// How long one network call may take, and what ends it early: every wait on the server
// looks at `stop` at least every 100 ms.
struct pg_limits {
    std::chrono::milliseconds connect{10000};
    std::chrono::milliseconds statement{30000};
    const std::atomic<bool>* stop = nullptr;
};

// One connection to the results server. The target is a postgresql:// URI, a libpq
// key/value string or a "service=NAME" of libpq's service file; the password comes from
// libpq's own password file only. No call blocks past its limit.
class pg_db {
public:
    // Throws a pg_error when the server cannot be reached or refuses the login.
    pg_db(const std::string& target, const pg_limits& limits);
    ~pg_db();
    pg_db(const pg_db&) = delete;
    pg_db& operator=(const pg_db&) = delete;

    // Throws a pg_error with the server's reason unless the command succeeded.
    pg_result exec(const std::string& sql, const std::vector<field>& parameters = {});

private:
    int wait(int wanted, std::chrono::steady_clock::time_point deadline) const;
    void connect(std::chrono::steady_clock::time_point deadline);
    pg_error failure(const std::string& what, const PGresult* result = nullptr) const;

    pg_limits limits;
    PGconn* conn = nullptr;
};

// Throws a store_error for an address that is not valid or that holds a password; the
// message never repeats the address, which may hold secrets in forms libpq knows.
void check_server_address(const std::string& target);

}  // namespace velmora::orvisto::station
