#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "check/check_observer.h"
#include "check/result.h"
#include "worker/session.h"

namespace velmora::orvisto::check {

struct collection_limits {
    double seconds = 2;
    std::optional<std::uint32_t> frames;  // stop early once this many are analysed
};

// Reads and analyses scan frames until the limits are reached, counting per LED the
// frames it was dark in, into `result`. Returns what went wrong, or nothing when the
// controller kept streaming to the end. `observer` (may be null) sees every frame.
std::optional<std::string> collect_frames(session& current, const collection_limits& limits,
                                          check_result& result, check_observer* observer);

// Sets the time from the first analysed frame to the last, and the rate over it.
void set_timing(check_result& result, double seconds);

}  // namespace velmora::orvisto::check
