/*
 * Runs a parsed command line either as a station or as a query of its history. Both ways first
 * settle where the results are; the station also needs its controller table and recordings folder
 * before it opens the store and starts. A usage error or a failed preparation ends with a message
 * on err and status 2.
 */
#include "station/command.h"

#include "check/controllers.h"
#include "station/history.h"
#include "station/host_name.h"
#include "station/options.h"
#include "station/result_store.h"
#include "station/results/server_link.h"
#include "station/results_location.h"
#include "station/station.h"
#include "station/stop_signal.h"

namespace velmora::orvisto::station {
namespace {

constexpr int status_failed = 2;

int failed(const std::string& error, std::ostream& err)
{
    err << "orvisto-check: " << error << "\n";
    return status_failed;
}

// The results as given, and the local file that holds them (a server's until it has them).
struct results_place {
    std::string target, local;
};

std::optional<results_place> place_results(const options& o, std::string& error)
{
    if (o.results && kind_of_results_target(*o.results) == results_target_kind::unknown_scheme) {
        // Not repeated: the rest of it may hold settings that are nobody's business.
        error = "--results " + o.results->substr(0, o.results->find(':') + 1) +
                "... is neither a file nor a server address that orvisto-check knows "
                "(postgresql://HOST/DATABASE, host=HOST dbname=DATABASE, service=NAME)";
        return std::nullopt;
    }
    if (o.results && !is_server_target(*o.results))
        return results_place{*o.results, *o.results};
    const std::string local = default_results_file(error);
    if (local.empty())
        return std::nullopt;
    // A server target gets the default file as its local one; without --results that file is both.
    return results_place{o.results.value_or(local), local};
}

int station(const options& o, technician_input& in, std::ostream& out, std::ostream& err)
{
    std::string error;
    station_settings settings;
    settings.ask_serial = o.ask_serial;
    const auto place = place_results(o, error);
    // Each step runs only if the one before succeeded, so a failure's message is not overwritten
    // and an empty recordings folder stands for all three failures. Past that test, place and
    // table are both set.
    const auto table = place ? check::read_table(o.table, error) : std::nullopt;
    if (table)
        settings.check.recordings = recordings_folder(place->local, error);
    if (settings.check.recordings.empty())
        return failed(error, err);
    settings.check.table = *table;
    settings.check.limits = {o.seconds, o.frames};
    settings.check.station_name = o.station_name.value_or(host_name());
    try {
        const auto results = open_results(place->target, place->local);
        // Declared after results and so destroyed before it; the lambda's reference stays valid
        // for the whole of run_station.
        const stop_signal stop;
        return run_station(settings, *results, in, out, err, [&stop] { return stop.requested(); });
    } catch (const store_error& e) {
        return failed(e.what(), err);
    }
}

}  // namespace

int run_command(const std::vector<std::string>& args, technician_input& in, std::ostream& out,
                std::ostream& err)
{
    const parsed_options parsed = parse_options(args);
    if (!parsed.error.empty()) {
        err << "orvisto-check: " << parsed.error << "\nTry 'orvisto-check --help'.\n";
        return status_failed;
    }
    const options& o = parsed.values;
    if (o.what == options::action::station)
        return station(o, in, out, err);
    std::string error;
    const auto place = place_results(o, error);
    if (!place)
        return failed(error, err);
    return show_history(place->target, o.history, out, err);
}

}  // namespace velmora::orvisto::station
