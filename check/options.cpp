/*
 * Turns the command line into an options value or an error text. parse_options walks the arguments
 * once and looks each name up in two tables: one of actions, which take no value, and one of
 * options whose setter checks and stores a value. The first bad argument ends the walk, and the
 * caller must look at the error before using the values. Combinations are checked after the walk,
 * so the order of the arguments does not matter for them.
 */
#include "check/options.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

namespace velmora::orvisto::check {
namespace {

constexpr double longest_run_seconds = 24 * 3600;

using setter = std::function<bool(options&, const std::string&)>;

// Makes a setter for one text field, chosen by a pointer to member, so that the table needs no
// separate function per field. An empty value is stored but reported as invalid, which ends the
// parse with an error.
setter text(std::optional<std::string> options::*field)
{
    return [field](options& o, const std::string& value) {
        o.*field = value;
        return !value.empty();
    };
}

// An option that takes a value needs only a row here; parse_options finds it by name and handles
// both ways of writing the value. A setter returns false for a value it does not accept.
const std::map<std::string, setter>& valued_options()
{
    static const std::map<std::string, setter> table{
        {"--device", text(&options::device)},
        {"--seconds", [](options& o, const std::string& v) { return parse_seconds(v, o.seconds); }},
        {"--frames", [](options& o, const std::string& v) { return parse_count(v, o.frames); }},
        {"--report", text(&options::report)},
        {"--table", text(&options::table)},
        {"--record", text(&options::record)},
        {"--replay", text(&options::replay)},
    };
    return table;
}

const std::map<std::string, options::action>& actions()
{
    static const std::map<std::string, options::action> table{
        {"--list", options::action::list},
        {"--help", options::action::help},
        {"-h", options::action::help},
        {"--version", options::action::version},
    };
    return table;
}

}  // namespace

// Leaves out unchanged on failure. The notation is strtod's, so "1.5" and "1e2" (100 seconds) both
// pass in the C locale.
bool parse_seconds(const std::string& text, double& out)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The end pointer must have reached the terminator, so "5s" is refused. strtod also reads
    // "inf" and "nan": the finite test rejects them, and a NaN would slip through both comparisons
    // after it. Exactly 86400 seconds still passes.
    if (text.empty() || *end != '\0' || !std::isfinite(value) || value <= 0 ||
        value > longest_run_seconds)
        return false;
    out = value;
    return true;
}

bool parse_count(const std::string& text, std::optional<std::uint32_t>& out)
{
    // The digit test refuses signs, spaces and points, which stoul would partly accept. Nine
    // digits give at most 999999999, which fits 32 bits, so stoul cannot throw and the cast loses
    // nothing.
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const auto value = static_cast<std::uint32_t>(std::stoul(text));
    if (value == 0)
        return false;
    out = value;
    return true;
}

parsed_options parse_options(const std::vector<std::string>& args)
{
    parsed_options parsed;
    options& o = parsed.values;
    const auto fail = [&](std::string error) {
        parsed.error = std::move(error);
        return parsed;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Only a name that starts with "--" is split, and only at its first equals sign:
        // "--device=a=b" gives the name "--device" and the value "a=b". With "--seconds=" the
        // value is present but empty, so the setter refuses it and the next argument is not taken
        // instead.
        if (const auto equals = name.find('=');
            name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.erase(equals);
        }
        // A flag or action written with a value, such as "--json=1", matches neither this branch
        // nor the next and ends as an unknown option.
        if (name == "--json" && !value) {
            o.json = true;
        } else if (const auto action = actions().find(name); action != actions().end() && !value) {
            // With several actions on the line, the last one wins.
            o.what = action->second;
        } else if (const auto option = valued_options().find(name);
                   option != valued_options().end()) {
            // The next argument is taken as the value whatever it looks like: in "--device --json"
            // the device is "--json". Moving i on keeps it from being read again as an option.
            if (!value && i + 1 < args.size())
                value = args[++i];
            if (!value)
                return fail(name + " needs a value");
            if (!option->second(o, *value))
                return fail("invalid value for " + name + ": '" + *value + "'");
        } else {
            // Quotes the argument as it was typed, since name has already lost the part from the
            // equals sign on.
            return fail("unknown option '" + args[i] + "'");
        }
    }
    // A replay takes its controller data from the file, so options that choose or record a
    // controller contradict it. --seconds and --frames are still accepted beside it.
    if (o.replay && (o.device || o.table || o.record))
        return fail("--replay takes no --device, --table or --record");
    return parsed;
}

std::string usage_text()
{
    return "Usage: orvisto-check [options]\n"
           "\n"
           "Checks an infrared touch frame without a display: finds its controller, describes\n"
           "it, scans for a while and reports the dead and intermittent sender and receiver\n"
           "LEDs, the frame rate, the reference levels and the verdict OK or NG.\n"
           "\n"
           "  --device PATH    check the controller at PATH (see --list); default: the first\n"
           "                   supported controller found\n"
           "  --seconds N      scan for N seconds (default 2)\n"
           "  --frames N       stop once N scan frames are analysed\n"
           "  --json           print the result as one JSON object\n"
           "  --report FILE    draw the frame and its LEDs as an SVG picture into FILE\n"
           "  --table FILE     read the supported controllers from FILE instead of the\n"
           "                   installed controller table\n"
           "  --record FILE    store what the controller sent into FILE\n"
           "  --replay FILE    check a recording instead of a controller, for as many\n"
           "                   frames as it holds\n"
           "  --list           list the HID devices of the vendor page 0xFF00\n"
           "  --help           show this help\n"
           "  --version        show the version\n"
           "\n"
           "The production station: frame after frame until Ctrl+C or SIGTERM, each result kept.\n"
           "\n"
           "  --station        check every supported frame as it is plugged in, each once\n"
           "                   until it is unplugged; takes --seconds, --frames and --table\n"
           "  --results TARGET keep the results in the SQLite file TARGET, or on the\n"
           "                   PostgreSQL server of a postgresql:// URI or service=NAME;\n"
           "                   default: results.sqlite in the user's data folder\n"
           "  --station-name NAME  the station's name in the results (default: the host name)\n"
           "  --ask-serial     read the frame's barcode, one line on standard input, before\n"
           "                   each frame, and check one frame at a time\n"
           "  --history        frames, re-tests, first-pass and final yield, interruptions\n"
           "                   and the most failing LED positions of the kept results;\n"
           "                   takes --results, --json and --report FILE.svg\n"
           "  --since DATE     with --history: from DATE (YYYY-MM-DD) on\n"
           "  --utc            with --history: days in UTC (default: the local time's)\n"
           "  --model NAME     with --history: only frames of the model NAME\n"
           "\n"
           "Exit status: 0 OK, 1 NG, 2 no controller, controller in use, failed read, or a\n"
           "usage error; the station: 0 when stopped, 2 when a result cannot be kept.\n";
}

}  // namespace velmora::orvisto::check
