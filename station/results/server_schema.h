#pragma once

#include "station/results/pg_db.h"

namespace velmora::orvisto::station {

constexpr int server_schema_version = 2;

// A server whose tables this program cannot use: a later version's.
class schema_refused : public store_error {
public:
    using store_error::store_error;
};

// Creates the server's tables where they are missing (a line's first station does), or
// brings an earlier version's up to date, one station at a time. Throws schema_refused for
// a later version's tables, a pg_error when the server fails.
void prepare_server_schema(pg_db& server);

}  // namespace velmora::orvisto::station
