#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace velmora::orvisto::station {

struct history_query {
    std::optional<std::string> since;  // YYYY-MM-DD, inclusive, a day as the history counts them
    std::optional<std::string> model;
    bool utc = false;  // days and --since in UTC, else in the station's local time
    bool json = false;
    std::optional<std::string> report;  // SVG file
};

// orvisto-check --history: frames, checks, first-pass and final yield, re-tests and
// interruptions per day and per model, the LED positions that fail most often per model,
// and for a local file how many of its checks have not reached a server. Returns the exit
// status (0, or 2 with a message on err).
int show_history(const std::string& target, const history_query& query, std::ostream& out,
                 std::ostream& err);

}  // namespace velmora::orvisto::station
