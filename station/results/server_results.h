#pragma once

#include <memory>
#include <string>

#include "station/result_store.h"
#include "station/results/pg_db.h"
#include "station/results/sqlite_results.h"

namespace velmora::orvisto::station {

// Creates the server's tables where they are missing (a line's first station does).
void prepare_server_schema(pg_db& server);

// Results kept in the local SQLite file first and sent on to the server; a row counts as
// sent once the server has committed it. A server that is away gets the rows at the next
// store after it is back (or at the next start), and a row it has already is not added again.
// A different check under a row's key on the server is a store_error.
class server_results : public result_store {
public:
    // Throws a store_error when the server refuses the login now.
    server_results(const std::string& target, const std::string& local);

    void store(const check_record& record) override;

private:
    void send_unsent();
    void send(const pending_row& row);

    std::string target;
    sqlite_results local;
    std::unique_ptr<pg_db> server;
};

}  // namespace velmora::orvisto::station
