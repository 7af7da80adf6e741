#pragma once

#include <string>
#include <vector>

#include "worker/controller_table.h"

namespace velmora::orvisto {

// Paths of the present controllers whose ids are in `supported`, in the order of discovery.
std::vector<std::string> find_controller_paths(const std::vector<controller_id>& supported);

}  // namespace velmora::orvisto
