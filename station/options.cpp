/*
 * Reads the command line of the station and its history in one pass over the arguments, noting
 * each option's name as it goes. Only after the pass is it known which action was asked for, so
 * options may come before --station or --history, and those of the other action are refused at the
 * end. The first error stops the parsing and is returned as text; callers look at it before they
 * use the values.
 */
#include "station/options.h"

#include <algorithm>
#include <array>
#include <regex>

#include "check/options.h"

namespace velmora::orvisto::station {
namespace {

// Options such as --json, --seconds or --table are left out: alone they do not select the station
// or its history.
constexpr std::array station_only{"--station",    "--history", "--results", "--station-name",
                                  "--ask-serial", "--since",   "--model",   "--utc"};

// Splits at the first '=', so --results=a=b gives --results; an argument without one comes back
// whole, as npos takes everything.
std::string option_name(const std::string& arg)
{
    return arg.substr(0, arg.find('='));
}

// Checks the shape, a month of 01 to 12 and a day of 01 to 31, whatever the month's length.
bool is_date(const std::string& text)
{
    static const std::regex shape("[0-9]{4}-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])");
    return std::regex_match(text, shape);
}

// Sets a valued option; false when the value is not one it takes.
bool set_value(options& o, const std::string& name, const std::string& value)
{
    // An empty value is stored as well, but the false returned makes parse_options fail.
    const auto text = [&](std::optional<std::string>& field) {
        field = value;
        return !value.empty();
    };
    if (name == "--results")
        return text(o.results);
    if (name == "--station-name")
        return text(o.station_name);
    if (name == "--table")
        return text(o.table);
    if (name == "--seconds")
        return check::parse_seconds(value, o.seconds);
    if (name == "--frames")
        return check::parse_count(value, o.frames);
    if (name == "--since")
        return is_date(value) && text(o.history.since);
    if (name == "--model")
        return text(o.history.model);
    // Reached by whatever name takes_value accepts and no test above matches, so a new valued
    // option needs its own test before this line.
    return text(o.history.report);  // --report
}

bool takes_value(const std::string& name)
{
    static const std::array valued{"--results", "--station-name", "--table", "--seconds",
                                   "--frames",  "--since",        "--model", "--report"};
    return std::find(valued.begin(), valued.end(), name) != valued.end();
}

// Which of the given options the chosen action cannot take.
std::string misplaced(const options& o, const std::vector<std::string>& given)
{
    // --results is in neither list because both actions take it.
    static const std::vector<std::string> station_options{"--station-name", "--ask-serial",
                                                          "--seconds", "--frames", "--table"};
    static const std::vector<std::string> history_options{"--since", "--model", "--json",
                                                          "--report", "--utc"};
    const auto& foreign = o.what == options::action::station ? history_options : station_options;
    for (const std::string& name : given)
        if (std::find(foreign.begin(), foreign.end(), name) != foreign.end())
            return name;
    return {};
}

}  // namespace

bool wants_station(const std::vector<std::string>& args)
{
    return std::any_of(args.begin(), args.end(), [](const std::string& arg) {
        return std::find(station_only.begin(), station_only.end(), option_name(arg)) !=
               station_only.end();
    });
}

parsed_options parse_options(const std::vector<std::string>& args)
{
    parsed_options parsed;
    options& o = parsed.values;
    const auto fail = [&](std::string error) {
        parsed.error = std::move(error);
        return parsed;
    };
    std::vector<std::string> given;
    bool station = false, history = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string name = option_name(args[i]);
        std::optional<std::string> value;
        // An '=' counts as a separator only after a leading "--". For --model=X the value is X,
        // and --model= gives an empty value rather than none.
        if (name.size() < args[i].size() && name.rfind("--", 0) == 0)
            value = args[i].substr(name.size() + 1);
        given.push_back(name);
        if (takes_value(name)) {
            // The next argument is taken whatever it looks like: after --station-name, even --utc
            // becomes the name. The index moves past it, so it is not read as an option too.
            if (!value && i + 1 < args.size())
                value = args[++i];
            if (!value)
                return fail(name + " needs a value");
            if (!set_value(o, name, *value))
                return fail("invalid value for " + name + ": '" + *value + "'");
        } else if (value) {
            return fail(name + " takes no value");
        } else if (name == "--station") {
            station = true;
        } else if (name == "--history") {
            history = true;
        } else if (name == "--ask-serial") {
            o.ask_serial = true;
        } else if (name == "--json") {
            o.history.json = true;
        } else if (name == "--utc") {
            o.history.utc = true;
        } else {
            return fail("'" + args[i] + "' cannot go with --station or --history");
        }
    }
    // Equal means both were given or neither was; exactly one is needed.
    if (station == history)
        return fail(station ? "--station and --history cannot go together"
                            : "the results options need --station or --history");
    o.what = station ? options::action::station : options::action::history;
    if (const std::string name = misplaced(o, given); !name.empty())
        return fail(name + (station ? " cannot go with --station" : " cannot go with --history"));
    return parsed;
}

}  // namespace velmora::orvisto::station
