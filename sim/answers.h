#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <vector>

#include "sim/frame_description.h"
#include "sim/records.h"

namespace sim {

// The scan frames a controller streams: frame n (from 0) holds contents[order[n mod
// |order|]] and falls due intervals[n mod |intervals|] after frame n - 1 (the first as
// soon as scanning starts). Without `repeat` the stream ends after the last entry of
// `order`.
struct scan_script {
    std::vector<byte_list> contents;
    std::vector<std::uint32_t> order;
    std::vector<std::chrono::steady_clock::duration> intervals;  // zero: whenever the host reads
    bool repeat = true;
};

// Everything a controller answers, fixed when it is made.
struct controller_answers {
    byte_list device_record;  // reply to command 16
    byte_list config_record;  // reply to command 18
    std::map<std::uint16_t, byte_list> areas;
    byte_list reference_levels;  // reply to command 68
    scan_script scans;
};

// The answers of the frame that `description` models: its records, and scan frames and
// reference levels from the physical state of its LEDs.
controller_answers model_answers(const frame_description& description);

}  // namespace sim
