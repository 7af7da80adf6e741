#include "app/toolkit_options.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace velmora::orvisto {
namespace {

struct Known {
    std::string_view name;
    bool valued;
};

// gtk_init's options as a release build of GTK 3 has them (the debugging ones need a
// debug build); wxApp's parser adds --verbose, and -h/--help, which are the programs' own.
#ifdef _WIN32
constexpr std::array<Known, 1> known{{{"--verbose", false}}};
#else
constexpr std::array<Known, 6> known{{
    {"--display", true},
    {"--name", true},
    {"--class", true},
    {"--gtk-module", true},
    {"--g-fatal-warnings", false},
    {"--verbose", false},
}};
#endif

}  // namespace

ToolkitOption ReadToolkitOption(const std::vector<std::string>& args, std::size_t at)
{
    const std::string& arg = args.at(at);
    const std::string_view name = std::string_view(arg).substr(0, arg.find('='));
    const auto option =
        std::find_if(known.begin(), known.end(), [&](const Known& k) { return k.name == name; });
    if (option == known.end())
        return {};
    const bool joined = name.size() < arg.size();
    if (!option->valued)
        return joined ? ToolkitOption{} : ToolkitOption{1, ""};
    if (joined)
        return {1, ""};
    if (at + 1 < args.size())
        return {2, ""};
    return {1, std::string(name) + " needs a value"};
}

std::string ToolkitOptionsHelp()
{
#ifdef _WIN32
    return "The toolkit's own option --verbose is passed on to it.\n";
#else
    return "The toolkit's standard options are passed on to it: --display=DISPLAY,\n"
           "--name=NAME, --class=CLASS, --gtk-module=MODULES, --g-fatal-warnings (GTK)\n"
           "and --verbose (wxWidgets).\n";
#endif
}

}  // namespace velmora::orvisto
