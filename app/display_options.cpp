/*
 * Reads the options that choose or list displays, and formats their help lines. A reader's result
 * carries the number of arguments taken and an error text, so that callers can step over the
 * option or report it.
 */
#include "app/display_options.h"

#include <charconv>
#include <string_view>

namespace velmora::orvisto {

namespace {

std::optional<unsigned> Index(std::string_view text)
{
    unsigned index = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
    // The number must fill the text: "2a", "-1" and a value too large for unsigned are all
    // refused.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return index;
}

}  // namespace

ToolkitOption ReadDisplayOption(const std::vector<std::string>& args, std::size_t at,
                                DisplayChoice& choice)
{
    const std::string& arg = args.at(at);
    if (arg == "--list-monitors") {
        choice.list = true;
        return {1, ""};
    }
    const std::string_view name = std::string_view(arg).substr(0, arg.find('='));
    if (name != "--monitor")
        return {};
    const bool joined = name.size() < arg.size();
    // The length stays above 0 even on error, since callers would offer a length of 0 to the
    // toolkit's reader.
    if (!joined && at + 1 >= args.size())
        return {1, "--monitor needs a value"};
    // Either branch yields a temporary string here, which the reference keeps alive to the end of
    // the function.
    const std::string& value = joined ? arg.substr(name.size() + 1) : args[at + 1];
    const std::size_t length = joined ? 1 : 2;
    choice.monitor = Index(value);
    if (!choice.monitor)
        return {length,
                "--monitor takes a display's number (see --list-monitors), not '" + value + "'"};
    return {length, ""};
}

std::string DisplayOptionsHelp(std::size_t column)
{
    const auto line = [column](const std::string& option, const std::string& text) {
        const std::string name = "  " + option;
        // At column 19, "  --monitor N" is 13 wide and gets 6 spaces; a name reaching the column
        // still gets one.
        return name + std::string(column > name.size() ? column - name.size() : 1, ' ') + text +
               "\n";
    };
    return line("--monitor N", "full screen on display N (default: the display the") +
           line("", "touchscreen is mapped to where X tells it, else the") +
           line("", "window manager's choice); --list-monitors numbers them") +
           line("--list-monitors", "list the displays with their numbers and exit");
}

}  // namespace velmora::orvisto
