#pragma once

#include <memory>
#include <string>

#include "station/result_store.h"
#include "station/results/history_source.h"

namespace velmora::orvisto::station {

// A results target names a PostgreSQL server (postgresql://..., postgres://..., libpq's
// key=value settings such as "host=db dbname=line" or service=NAME of its service file),
// an SQLite file, or neither: something before a colon that looks like a mistyped scheme
// ("postgres:/line"), which must not quietly become a file.
enum class results_target_kind { server, file, unknown_scheme };
results_target_kind kind_of_results_target(const std::string& target);
bool is_server_target(const std::string& target);

// The server link; a store_error where it cannot be opened (see server_results).
std::unique_ptr<result_store> open_server_results(const std::string& target,
                                                  const std::string& local);
std::unique_ptr<history_source> open_server_history(const std::string& target);

}  // namespace velmora::orvisto::station
