#include "check/check.h"

#include <fstream>

#include "check/controller_check.h"
#include "check/controllers.h"
#include "check/device_listing.h"
#include "check/findings.h"
#include "check/json_report.h"
#include "check/options.h"
#include "check/svg_report.h"
#include "check/text_report.h"
#include "worker/discovery.h"

namespace velmora::orvisto::check {
namespace {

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
    const auto outcome = check_controller(*path, *table, {o.seconds, o.frames}, {});
    if (!outcome.result)
        return failed(o, outcome.failure, out, err);
    return report(*outcome.result, o, out, err);
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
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
    return check_frame(o, out, err);
}

}  // namespace velmora::orvisto::check
