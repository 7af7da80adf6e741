#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "station/technician_input.h"

namespace velmora::orvisto::station {

// orvisto-check --station and --history: `args` without the program name (see
// wants_station). Returns the exit status: 0, or 2 on a usage error or when the results
// cannot be opened or kept.
int run_command(const std::vector<std::string>& args, technician_input& in, std::ostream& out,
                std::ostream& err);

}  // namespace velmora::orvisto::station
