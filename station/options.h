#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "station/history.h"

namespace velmora::orvisto::station {

struct options {
    enum class action { station, history };
    action what = action::station;
    std::optional<std::string> results;       // else the default results file
    std::optional<std::string> station_name;  // else the host name
    bool ask_serial = false;
    double seconds = 2;
    std::optional<std::uint32_t> frames;
    std::optional<std::string> table;
    history_query history;
};

struct parsed_options {
    options values;
    std::string error;  // empty when the command line is valid
};

// Whether `args` (without the program name) ask for the station or its history rather
// than one check: any of the options that only they take.
bool wants_station(const std::vector<std::string>& args);

parsed_options parse_options(const std::vector<std::string>& args);

}  // namespace velmora::orvisto::station
