#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/toolkit_options.h"

namespace velmora::orvisto {

// Which display the window opens full screen on, or a list of the displays instead.
struct DisplayChoice {
    std::optional<unsigned> monitor;  // none: the one the window manager gives
    bool list = false;
};

// What the window is started with: the display options, and the toolkit's standard
// options, passed on to it.
struct WindowArguments {
    DisplayChoice display;
    std::vector<std::string> toolkit;
};

// --monitor N (or --monitor=N) and --list-monitors at `at`, read into `choice`; length 0
// when the argument is neither.
ToolkitOption ReadDisplayOption(const std::vector<std::string>& args, std::size_t at,
                                DisplayChoice& choice);

// The help's lines about them, their texts starting at `column`.
std::string DisplayOptionsHelp(std::size_t column);

}  // namespace velmora::orvisto
