/*
 * Turns the demo's command line into a DemoCommand: a frame description with its overrides, an
 * unplug period and the window's arguments, or a request for help, version or an error text.
 * ParseDemoOptions first collects the demo's own values as raw text in a Given and passes other
 * arguments to the display and toolkit readers. Build then interprets the texts in a fixed order,
 * preset first, because LED numbers are checked against the chosen frame's counts. The order of
 * options on the command line therefore does not matter to it.
 */
#include "app/demo/demo_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "app/toolkit_options.h"
#include "sim/presets.h"

namespace velmora::orvisto {

namespace {

std::string PresetNames()
{
    std::string names;
    for (const sim::named_frame& preset : sim::preset_frames())
        names += (names.empty() ? "" : ", ") + preset.name;
    return names;
}

// The whole text must be one finite number: "60fps" stops the conversion at the "f" and is
// refused, as are "inf", "nan" and values too large for a double.
std::optional<double> Number(const std::string& text)
{
    // Without this test an empty text would pass as 0, since the conversion would end at once on
    // the terminator.
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// One LED as the screens number it: its axis, then 1 to the axis's count ("X19", "y6").
std::optional<std::uint32_t> Led(std::string_view item, const sim::frame_description& frame)
{
    if (item.size() < 2)
        return std::nullopt;
    const char axis = item.front();
    const bool y = axis == 'Y' || axis == 'y';
    if (!y && axis != 'X' && axis != 'x')
        return std::nullopt;
    item.remove_prefix(1);
    std::uint32_t number = 0;
    // Parsing into an unsigned type admits neither a sign nor a space, and a number too large for
    // it comes back as an error.
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), number);
    const std::uint32_t count = y ? frame.y_count : frame.x_count;
    if (error != std::errc() || end != item.data() + item.size() || number < 1 || number > count)
        return std::nullopt;
    // Y LEDs take the indices from 0 and X LEDs follow them. In a frame with a y_count of 10, Y6
    // becomes 5 and X19 becomes 10 + 19 - 1 = 28.
    return y ? number - 1 : frame.y_count + number - 1;
}

// "none", or LEDs separated by commas; the set holds the frame's LED indices.
std::optional<std::set<std::uint32_t>> Leds(const std::string& text,
                                             const sim::frame_description& frame)
{
    // Being a set, it takes an LED named twice as one.
    std::set<std::uint32_t> leds;
    if (text == "none")
        return leds;
    std::string_view rest = text;
    while (true) {
        const std::string_view item = rest.substr(0, rest.find(','));
        const auto led = Led(item, frame);
        if (!led)
            return std::nullopt;
        leds.insert(*led);
        // An item as long as the rest had no comma after it and was the last. After a trailing
        // comma the rest is empty instead, so "X1," goes round once more and fails on the empty
        // item.
        if (item.size() == rest.size())
            return leds;
        rest.remove_prefix(item.size() + 1);
    }
}

// The values as typed, unset where the option was absent. A repeated option overwrites its earlier
// text, so the last one counts.
struct Given {
    std::optional<std::string> preset, deadSenders, deadReceivers, fps, unplugEvery;
    WindowArguments window;
};

DemoCommand Error(std::string message)
{
    DemoCommand command;
    command.kind = DemoCommand::UsageError;
    command.error = std::move(message);
    return command;
}

DemoCommand Build(const Given& given)
{
    DemoCommand command;
    DemoOptions& options = command.options;
    options.window = given.window;
    if (given.preset) {
        bool found = false;
        for (const sim::named_frame& preset : sim::preset_frames())
            if (preset.name == *given.preset) {
                // This replaces the whole description, so it has to come before the overrides
                // below, which would otherwise be lost.
                options.frame = preset.description;
                found = true;
            }
        if (!found)
            return Error("unknown preset '" + *given.preset + "' (presets: " + PresetNames() + ")");
    }
    const std::string range = "X1 to X" + std::to_string(options.frame.x_count) + " and Y1 to Y" +
                              std::to_string(options.frame.y_count);
    // An absent option leaves the model's own set alone, while "none" replaces it with an empty
    // one. On a bad list the command itself becomes the error, which is why the caller below
    // returns it unchanged; the first bad list ends the check.
    const auto leds = [&](const std::optional<std::string>& text, const char* option,
                          std::set<std::uint32_t>& into) {
        if (!text)
            return true;
        const auto parsed = Leds(*text, options.frame);
        if (parsed)
            into = *parsed;
        else
            command = Error(std::string(option) + " takes 'none' or LEDs from " + range +
                            " separated by commas, such as X19,Y6, not '" + *text + "'");
        return parsed.has_value();
    };
    if (!leds(given.deadSenders, "--dead-senders", options.frame.dead_senders) ||
        !leds(given.deadReceivers, "--dead-receivers", options.frame.dead_receivers))
        return command;
    if (given.fps) {
        const auto fps = Number(*given.fps);
        // Zero is a valid rate here, unlike the period below, which must be above zero.
        if (!fps || *fps < 0)
            return Error("--fps takes a number of frames per second, 0 or more, not '" +
                         *given.fps + "'");
        options.frame.frames_per_second = *fps;
    }
    if (given.unplugEvery) {
        const auto seconds = Number(*given.unplugEvery);
        if (!seconds || *seconds <= 0)
            return Error("--unplug-every takes a number of seconds above 0, not '" +
                         *given.unplugEvery + "'");
        options.unplugEvery = std::chrono::duration<double>(*seconds);
    }
    return command;
}

}  // namespace

DemoCommand ParseDemoOptions(int argc, const char* const* argv)
{
    Given given;
    // Each name points at its slot in `given`, so a new option with a value needs a slot, a row
    // here and its reading in Build.
    const std::vector<std::pair<std::string, std::optional<std::string>*>> valued{
        {"--preset", &given.preset},
        {"--dead-senders", &given.deadSenders},
        {"--dead-receivers", &given.deadReceivers},
        {"--fps", &given.fps},
        {"--unplug-every", &given.unplugEvery},
    };
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help and version are answered as soon as they are reached, before the collected values
        // are checked: "--fps x --help" still gives help. Directly after an option that lacks its
        // value, though, "--help" is taken as that value.
        if (arg == "--help" || arg == "-h" || arg == "--version") {
            DemoCommand answer;
            answer.kind = arg == "--version" ? DemoCommand::Version : DemoCommand::Help;
            return answer;
        }
        // Without an "=" the name is the whole argument. A name shorter than the argument thus
        // means a joined value, possibly an empty one, as in "--fps=".
        const std::string name = arg.substr(0, arg.find('='));
        const auto option = std::find_if(valued.begin(), valued.end(),
                                         [&](const auto& entry) { return entry.first == name; });
        if (option == valued.end()) {
            ToolkitOption taken = ReadDisplayOption(args, i, given.window.display);
            if (taken.length == 0) {
                taken = ReadToolkitOption(args, i);
                std::vector<std::string>& toolkit = given.window.toolkit;
                toolkit.insert(toolkit.end(), args.begin() + static_cast<std::ptrdiff_t>(i),
                               args.begin() + static_cast<std::ptrdiff_t>(i + taken.length));
            }
            if (!taken.error.empty())
                return Error(taken.error);
            if (taken.length == 0)
                return Error("unknown option '" + arg + "'");
            // The loop's own increment adds the last step, so an option of length 2 moves on by 1
            // here.
            i += taken.length - 1;
        } else if (name.size() < arg.size()) {
            *option->second = arg.substr(name.size() + 1);
        } else if (i + 1 < args.size()) {
            *option->second = args[++i];
        } else {
            return Error(name + " needs a value");
        }
    }
    return Build(given);
}

// The texts start at column 26, which the call to DisplayOptionsHelp must match for its lines to
// align.
std::string DemoUsage()
{
    return "Usage: orvisto-demo [OPTION]... [TOOLKIT OPTION]...\n"
           "Runs Orvisto on a virtual touch frame instead of the system's HID devices.\n"
           "\n"
           "  --preset NAME           the frame model (default: demo); one of\n"
           "                          " +
           PresetNames() +
           "\n"
           "  --dead-senders LIST     the senders no receiver sees instead of the model's:\n"
           "                          LEDs numbered as on the screens, from 1 within each\n"
           "                          axis, separated by commas (X19,Y6), or 'none'\n"
           "  --dead-receivers LIST   the receivers that see no sender, likewise\n"
           "  --fps N                 scan frames per second (0: one for every read)\n"
           "  --unplug-every SECONDS  unplug the frame after SECONDS, plug it in again\n"
           "                          after as many, and so on\n"
           "  -h, --help              show this help and exit\n"
           "  --version               show the version and exit\n" +
           DisplayOptionsHelp(26) + "\n" + ToolkitOptionsHelp() +
           "\n"
           "Escape, SIGINT or SIGTERM closes the window.\n";
}

}  // namespace velmora::orvisto
