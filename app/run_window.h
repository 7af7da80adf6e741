#pragma once

#include <ostream>

#include "app/command_line.h"

namespace velmora::orvisto {

// Starts the toolkit with `argv0` and the toolkit's options, then lists the displays or
// runs the program's window on the chosen one until it closes. Returns the exit status: 2
// for a display that is not there.
int RunWindow(const char* name, char* argv0, const WindowArguments& run, std::ostream& out,
              std::ostream& err);

// One line per display: its number, position and size, and which is the primary one.
void PrintMonitors(std::ostream& out);

}  // namespace velmora::orvisto
