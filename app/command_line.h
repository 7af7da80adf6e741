#pragma once

#include <optional>
#include <ostream>

#include "app/display_options.h"

namespace velmora::orvisto {

// --help and --version are answered before the toolkit starts, so that they work without a
// display; the display options and the toolkit's are read into `run`. Anything else is a
// usage error. Returns the status to exit with at once, or nothing when the program is to
// run with `run`.
std::optional<int> HandleCommandLine(const char* name, const char* summary, int argc, char** argv,
                                     std::ostream& out, std::ostream& err, WindowArguments& run);

// The files the program would use if it ran now: its controller table and the folders it
// takes translations from.
void PrintFiles(std::ostream& out);

// "<name> <version>"; the status as Finish gives it.
int PrintVersion(const char* name, std::ostream& out);

// The status for a help or version text: a text that could not be written is a failure.
int Finish(std::ostream& out);

}  // namespace velmora::orvisto
