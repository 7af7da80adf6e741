#pragma once

#include <optional>
#include <ostream>

namespace velmora::orvisto {

// The programs take no options of their own but --help and --version, answered before the
// toolkit starts so that they work without a display; the toolkit's standard options are
// left for it. Anything else is a usage error. Returns the status to exit with at once, or
// nothing when the program is to run with the arguments as they are.
std::optional<int> HandleCommandLine(const char* name, const char* summary, int argc, char** argv,
                                     std::ostream& out, std::ostream& err);

// The files the program would use if it ran now: its controller table and the folders it
// takes translations from.
void PrintFiles(std::ostream& out);

// "<name> <version>"; the status as Finish gives it.
int PrintVersion(const char* name, std::ostream& out);

// The status for a help or version text: a text that could not be written is a failure.
int Finish(std::ostream& out);

}  // namespace velmora::orvisto
