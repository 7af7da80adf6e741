#pragma once

#include <string>
#include <vector>

#include "station/result_store.h"
#include "station/results/result_sender.h"

namespace velmora::orvisto::station::testing {

// The server's answer to `statement` on a connection of its own, each row's columns joined
// by '|'; libpq's message is the last line when the statement failed.
std::vector<std::string> query_server(const std::string& target, const std::string& statement);

// count(*) of `table`, or what the server said instead.
std::string count_rows(const std::string& target, const std::string& table);

// Short limits, so that the faults show within the test's patience.
sender_settings quick_sender();

// Every notice of `store` until one holds `text` (all of them in `said`); false on a hang.
bool says(result_store& store, const std::string& text, std::string& said);

}  // namespace velmora::orvisto::station::testing
