#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "station/frame_check.h"

namespace velmora::orvisto::station {

// The line the station prints for a checked frame: local time, identity, verdict and the
// bad LEDs (or why the check was interrupted).
std::string station_line(const checked_frame& checked);

struct run_counts {
    std::uint32_t checked = 0, ok = 0, ng = 0, interrupted = 0;
    void add(verdict outcome);
};

void write_counts(const run_counts& counts, std::ostream& out);

}  // namespace velmora::orvisto::station
