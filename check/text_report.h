/*
 * Declares the plain-text report of a check, written to the caller's stream.
 */
#pragma once

#include <ostream>

#include "check/findings.h"
#include "check/result.h"

namespace velmora::orvisto::check {

void write_text(const check_result& result, const findings& found, std::ostream& out);

}  // namespace velmora::orvisto::check
