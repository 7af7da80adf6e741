#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "check/result.h"
#include "worker/session.h"

namespace velmora::orvisto::check {

struct collection_limits {
    double seconds = 2;
    std::optional<std::uint32_t> frames;  // stop early once this many are analysed
};

// Called after each frame is analysed, with the time since the collection began.
using frame_observer = std::function<void(std::int64_t microseconds, const session& current)>;

// Reads and analyses scan frames until the limits are reached, counting per LED the
// frames it was dark in, into `result`. Returns what went wrong, or nothing when the
// controller kept streaming to the end.
std::optional<std::string> collect_frames(session& current, const collection_limits& limits,
                                          check_result& result, const frame_observer& observe);

}  // namespace velmora::orvisto::check
