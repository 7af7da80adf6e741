#include "check/check.h"

#include <algorithm>
#include <fstream>

#include "check/collect.h"
#include "check/controller_check.h"
#include "check/controllers.h"
#include "check/device_listing.h"
#include "check/findings.h"
#include "check/json_report.h"
#include "check/options.h"
#include "check/recording.h"
#include "check/recording_writer.h"
#include "check/svg_report.h"
#include "check/text_report.h"
#include "worker/discovery.h"

namespace velmora::orvisto::check {
namespace {

// Time a replay may take beyond the recorded frames' own. It ends at its last frame, so the
// slack costs nothing on a machine that keeps up; a busy one that falls behind the recorded
// pace must still reach every frame, or the same file would report differently.
constexpr double replay_slack = 10;

int failed(const options& o, const std::string& error, std::ostream& out, std::ostream& err)
{
    err << "orvisto-check: " << error << "\n";
    if (o.json)
        write_json_error(error, out);
    return status_failed;
}

std::optional<std::string> choose_path(const std::vector<controller_id>& table,
                                       const std::optional<std::string>& wanted, std::string& error)
{
    const auto paths = find_controller_paths(table);
    if (!wanted) {
        if (paths.empty())
            error = "no supported controller found (see --list)";
        return paths.empty() ? std::nullopt : std::optional<std::string>(paths.front());
    }
    if (std::find(paths.begin(), paths.end(), *wanted) == paths.end()) {
        error = "no supported controller at " + *wanted + " (see --list)";
        return std::nullopt;
    }
    return wanted;
}

bool write_file(const std::string& name, const std::string& contents)
{
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    file << contents;
    file.close();
    return static_cast<bool>(file);
}

int report(const check_result& result, const options& o, std::ostream& out, std::ostream& err)
{
    const findings found = find(result);
    if (o.report && !write_file(*o.report, draw_svg(result, found)))
        return failed(o, "cannot write the report " + *o.report, out, err);
    if (o.json)
        write_json(result, found, out);
    else
        write_text(result, found, out);
    return found.ok() ? status_ok : status_ng;
}

int check_frame(const options& o, std::ostream& out, std::ostream& err)
{
    std::string error;
    const auto table = read_table(o.table, error);
    if (!table)
        return failed(o, error, out, err);
    const auto path = choose_path(*table, o.device, error);
    if (!path)
        return failed(o, error, out, err);
    std::optional<recording_writer> recorder;
    if (o.record)
        recorder.emplace(*o.record);
    const auto outcome =
        check_controller(*path, *table, {o.seconds, o.frames}, recorder ? &*recorder : nullptr);
    if (!outcome.result)
        return failed(o, outcome.failure, out, err);
    if (recorder && !recorder->finish())
        return failed(o, "cannot write the recording " + *o.record, out, err);
    return report(*outcome.result, o, out, err);
}

// A replay keeps the pace of the recording only roughly, as the machine allows: its report
// takes the recorded times of the frames it analysed, so that a recording always reports
// the same.
void take_recorded_times(check_result& result, const recording& recorded)
{
    const auto& frames = recorded.frames;
    const std::int64_t microseconds =
        frames[result.frames - 1].microseconds - frames.front().microseconds;
    set_timing(result, static_cast<double>(microseconds) / 1e6);
}

// The same check on the controller of a recording, for as many frames as it holds and a
// little longer than they took.
int replay_frame(const options& o, std::ostream& out, std::ostream& err, const replayer& replay)
{
    recording_error error;
    const auto recorded = read_recording(*o.replay, error);
    if (!recorded)
        return failed(o,
                      "recording " + *o.replay + ": " + error.what + " at byte offset " +
                          std::to_string(error.offset),
                      out, err);
    if (recorded->frames.empty())
        return failed(o, "recording " + *o.replay + " holds no scan frame", out, err);
    const auto present = replay(*recorded);
    const std::vector<controller_id> table{
        {recorded->vendor_id, recorded->product_id, recorded->model}};
    const collection_limits limits{recorded->frames.back().microseconds / 1e6 + replay_slack,
                                   static_cast<std::uint32_t>(recorded->frames.size())};
    auto outcome = check_controller(recorded->path, table, limits, nullptr);
    if (!outcome.result)
        return failed(o, outcome.failure, out, err);
    take_recorded_times(*outcome.result, *recorded);
    return report(*outcome.result, o, out, err);
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const replayer& replay)
{
    const parsed_options parsed = parse_options(args);
    if (!parsed.error.empty()) {
        err << "orvisto-check: " << parsed.error << "\nTry 'orvisto-check --help'.\n";
        return status_failed;
    }
    const options& o = parsed.values;
    switch (o.what) {
    case options::action::help:
        out << usage_text();
        return status_ok;
    case options::action::version:
        out << "orvisto-check " << ORVISTO_VERSION << "\n";
        return status_ok;
    case options::action::list:
        return list_devices(o, out, err);
    case options::action::check:
        break;
    }
    if (o.replay)
        return replay_frame(o, out, err, replay);
    return check_frame(o, out, err);
}

}  // namespace velmora::orvisto::check
