#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace velmora::orvisto::check {

enum exit_status : int { status_ok = 0, status_ng = 1, status_failed = 2 };

// The orvisto-check command: `args` without the program name. Returns the exit status:
// OK, NG, or failed (no controller, controller in use, a failed read, a usage error).
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace velmora::orvisto::check
