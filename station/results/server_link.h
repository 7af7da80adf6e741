#pragma once

#include <memory>
#include <string>

#include "station/result_store.h"
#include "station/results/history_source.h"

namespace velmora::orvisto::station {

// Whether `target` names a PostgreSQL server (postgresql://..., postgres://... or
// service=NAME of libpq's service file) rather than an SQLite file.
bool is_server_target(const std::string& target);

// The server link; a store_error where the build has none.
std::unique_ptr<result_store> open_server_results(const std::string& target,
                                                  const std::string& local);
std::unique_ptr<history_source> open_server_history(const std::string& target);

}  // namespace velmora::orvisto::station
