#pragma once

#include <libpq-fe.h>

#include <memory>
#include <string>
#include <vector>

#include "station/results/field.h"

namespace velmora::orvisto::station {

struct pg_result_free {
    void operator()(PGresult* result) const { PQclear(result); }
};
using pg_result = std::unique_ptr<PGresult, pg_result_free>;

// One connection to the results server. The target is a postgresql:// URI or a
// "service=NAME" of libpq's service file; the password comes from libpq's own password
// file only.
class pg_db {
public:
    // Throws a store_error when the server cannot be reached or refuses the login.
    explicit pg_db(const std::string& target);
    ~pg_db();
    pg_db(const pg_db&) = delete;
    pg_db& operator=(const pg_db&) = delete;

    // Throws a store_error with the server's reason unless the command succeeded.
    pg_result exec(const std::string& sql, const std::vector<field>& parameters = {});

private:
    PGconn* conn = nullptr;
};

// Throws a store_error for an address that is not valid or that holds a password.
void check_server_address(const std::string& target);
// Whether a server answers at `target` at all, whatever it would say to a login.
bool server_answers(const std::string& target);

}  // namespace velmora::orvisto::station
