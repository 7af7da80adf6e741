#pragma once

#include <optional>
#include <ostream>

namespace velmora::orvisto {

// The programs take no options but --help and --version, answered before the toolkit
// starts so that they work without a display. Anything else is a usage error. Returns the
// status to exit with at once, or nothing when the program is to run.
std::optional<int> HandleCommandLine(const char* name, const char* summary, int argc, char** argv,
                                     std::ostream& out, std::ostream& err);

}  // namespace velmora::orvisto
