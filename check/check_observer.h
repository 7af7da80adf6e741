#pragma once

#include <cstdint>

#include "check/result.h"
#include "worker/session.h"

namespace velmora::orvisto::check {

// Follows a check as it reads the controller, as a recording does.
class check_observer {
public:
    virtual ~check_observer() = default;
    // Once the controller is described and its reference levels are read.
    virtual void described(const check_result& result, const session& current) = 0;
    // After each scan frame, with the time since the scan began.
    virtual void frame(std::int64_t microseconds, const session& current) = 0;
};

}  // namespace velmora::orvisto::check
