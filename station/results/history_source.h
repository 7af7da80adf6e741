#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "station/results/field.h"

namespace velmora::orvisto::station {

using text_rows = std::vector<std::vector<std::string>>;

// Where --history reads: the SQL it asks is the same for SQLite and the server, with
// parameters $1, $2, ... in order.
class history_source {
public:
    virtual ~history_source() = default;
    // Each row as it comes, so that a long history is never held whole.
    virtual void each_row(const std::string& sql, const std::vector<field>& parameters,
                          const std::function<void(const std::vector<std::string>&)>& row) = 0;
    text_rows query(const std::string& sql, const std::vector<field>& parameters);
    // A local file's checks that have not reached a server; nullopt for the server itself.
    virtual std::optional<std::int64_t> unsent() { return std::nullopt; }
};

// Read-only: a missing file is an error, not a new database. Throws store_error.
std::unique_ptr<history_source> open_history_source(const std::string& target);

}  // namespace velmora::orvisto::station
