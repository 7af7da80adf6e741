#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "station/check_record.h"

namespace velmora::orvisto::station {

// What the station keeps cannot be kept, or the results cannot be opened: the message is
// for the technician as it stands.
class store_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class result_store {
public:
    virtual ~result_store() = default;
    // Kept once this returns; throws store_error otherwise. Called from one thread at a
    // time.
    virtual void store(const check_record& record) = 0;
    // Messages for the technician that came up since the last call (a server that refuses
    // the results, say). Any thread.
    virtual std::vector<std::string> take_notices() { return {}; }
    // Ends whatever goes on behind the store, within a second: how many kept results still
    // wait to go further (to a server), or -1 when that cannot be told.
    virtual std::int64_t finish() { return 0; }
};

// `target` is an SQLite file, or a PostgreSQL server (a postgresql:// URI, libpq key/value
// settings or a service name), which is backed by the local SQLite file `local` until the
// server has confirmed each row.
std::unique_ptr<result_store> open_results(const std::string& target, const std::string& local);

}  // namespace velmora::orvisto::station
