#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace velmora::orvisto {

struct ToolkitOption {
    std::size_t length = 0;  // arguments taken, 0: none of the toolkit's
    std::string error;       // a toolkit option without its value
};

// The toolkit's standard options, which the programs pass on to it: on Linux GTK's
// (--display, --name, --class, --gtk-module, --g-fatal-warnings), everywhere the one of
// wxWidgets' own parser (--verbose). A value follows its option after '=' or as the next
// argument, as GTK takes it.
ToolkitOption ReadToolkitOption(const std::vector<std::string>& args, std::size_t at);

// The help's lines about them.
std::string ToolkitOptionsHelp();

}  // namespace velmora::orvisto
