#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "station/history.h"
#include "station/results/history_source.h"

namespace velmora::orvisto::station {

// The checks of one day or one model. Yield counts OK against OK and NG: an interrupted
// check says nothing about the frame.
struct check_counts {
    std::string key;  // the day (YYYY-MM-DD, UTC) or the model
    std::int64_t checked = 0, ok = 0, ng = 0, interrupted = 0;
    bool has_yield() const { return ok + ng > 0; }
    double yield() const { return has_yield() ? static_cast<double>(ok) / (ok + ng) : 0; }
};

// An LED position of a model and how many NG frames had it bad.
struct failing_position {
    std::string axis;  // X or Y
    std::int64_t position = 0;
    std::string side;  // sender or receiver
    std::int64_t frames = 0, dead = 0, intermittent = 0;
};

struct model_failures {
    std::string model;
    std::uint32_t x_count = 0, y_count = 0;   // LEDs per axis (the most any of its checks saw)
    std::vector<failing_position> positions;  // most frames first, at most failing_listed
};

constexpr std::size_t failing_listed = 10;

struct history {
    std::vector<check_counts> days, models;
    std::vector<model_failures> failures;
};

// Throws store_error.
history read_history(history_source& source, const history_query& query);

}  // namespace velmora::orvisto::station
