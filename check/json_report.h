#pragma once

#include <ostream>
#include <string>

#include "check/findings.h"
#include "check/result.h"

namespace velmora::orvisto::check {

// The result as one JSON object on one line.
void write_json(const check_result& result, const findings& found, std::ostream& out);
// A check that could not be made: {"error": ..., "verdict": null}.
void write_json_error(const std::string& error, std::ostream& out);

}  // namespace velmora::orvisto::check
