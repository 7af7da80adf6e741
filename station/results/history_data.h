#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "station/history.h"
#include "station/results/history_source.h"

namespace velmora::orvisto::station {

// The frames of one day or one model, and their checks. A frame is its serial, else its
// barcode; a check with neither is a frame of its own. A frame and all its checks count on
// the day of its first check, under the model of that check. Interrupted checks are kept
// apart: they say nothing about the frame, so yield and re-tests count OK and NG checks only.
struct frame_counts {
    std::string key;  // the day (YYYY-MM-DD) or the model
    std::int64_t checked = 0, ok = 0, ng = 0;  // checks
    std::int64_t interrupted_in_scan = 0;      // ended after scan frames had come (frames > 0)
    std::int64_t interrupted_before_scan = 0;  // ended before the first scan frame
    std::int64_t frames = 0;                   // every frame with a check here
    std::int64_t tested = 0;                   // frames with an OK or NG check
    std::int64_t first_pass_ok = 0;            // tested frames whose first OK/NG check is OK
    std::int64_t final_ok = 0;                 // tested frames whose last OK/NG check is OK
    std::int64_t retests = 0;                  // OK/NG checks after a frame's first

    std::int64_t interrupted() const { return interrupted_in_scan + interrupted_before_scan; }
    bool has_yield() const { return tested > 0; }
    double first_pass_yield() const { return share(first_pass_ok); }
    double final_yield() const { return share(final_ok); }

private:
    double share(std::int64_t n) const
    {
        return has_yield() ? static_cast<double>(n) / static_cast<double>(tested) : 0;
    }
};

// An LED position of a model and how many frames had it bad in an NG check; each frame
// counts once, as dead or intermittent by its latest NG check with the position bad.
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
    bool utc = false;                    // days are UTC days, else the station's local ones
    std::vector<int> utc_offsets;        // minutes; the local zone's offsets over the checks
    std::vector<frame_counts> days, models;
    std::vector<model_failures> failures;
    std::optional<std::int64_t> unsent;  // a local file's checks not yet on a server
};

// Throws store_error.
history read_history(history_source& source, const history_query& query);

}  // namespace velmora::orvisto::station
