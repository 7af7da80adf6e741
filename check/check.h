#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace velmora::orvisto::check {

enum exit_status : int { status_ok = 0, status_ng = 1, status_failed = 2 };

struct recording;

// A recorded controller, present where discovery finds it while this object lives.
class replayed_controller {
public:
    virtual ~replayed_controller() = default;
};
using replayer = std::function<std::unique_ptr<replayed_controller>(const recording&)>;

// The orvisto-check command: `args` without the program name. Returns the exit status:
// OK, NG, or failed (no controller, controller in use, a failed read, a usage error).
// `replay` makes the controller of a recording present for --replay.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const replayer& replay);

}  // namespace velmora::orvisto::check
