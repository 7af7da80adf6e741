#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace velmora::orvisto::station {

struct history_query {
    std::optional<std::string> since;  // YYYY-MM-DD, inclusive
    std::optional<std::string> model;
    bool json = false;
    std::optional<std::string> report;  // SVG file
};

// orvisto-check --history: counts and yield per day and per model, and the LED positions
// that fail most often per model. Returns the exit status (0, or 2 with a message on err).
int show_history(const std::string& target, const history_query& query, std::ostream& out,
                 std::ostream& err);

}  // namespace velmora::orvisto::station
