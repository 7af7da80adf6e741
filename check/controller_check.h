#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "check/collect.h"
#include "check/result.h"
#include "worker/controller_table.h"

namespace velmora::orvisto::check {

struct check_outcome {
    std::optional<check_result> result;
    std::string failure;        // why there is no result
    std::uint32_t scanned = 0;  // without a result: the scan frames read before the failure
};

// Claims, opens and describes the controller at `path`, reads its reference levels and
// scans it within `limits`; the controller is closed again on return. `observer` (may be
// null) follows it.
check_outcome check_controller(const std::string& path, const std::vector<controller_id>& table,
                               const collection_limits& limits, check_observer* observer);

}  // namespace velmora::orvisto::check
