/*
 * Writes a check's result and its findings, or the error that prevented the check, as one line of
 * JSON. write_json builds the whole document in memory from small helpers, one for each part, and
 * then dumps it to the stream. The document type keeps its keys in the order of insertion, so the
 * order of the initialisers and assignments here is the order in the output.
 */
#include "check/json_report.h"

#include <nlohmann/json.hpp>

#include "check/format.h"

namespace velmora::orvisto::check {
namespace {

using json = nlohmann::ordered_json;

// The ids are written as hex text with their leading zeros, because JSON has no hex numbers. The
// step lists are cut to the steps that the fan size uses.
json controller(const check_result& r)
{
    return {
        {"path", r.path},
        {"vendor_id", hex4(r.vendor_id)},
        {"product_id", hex4(r.product_id)},
        {"model", r.model},
        {"protocol_level", r.info.protocol_level},
        {"firmware_version", version_text(r.firmware_version)},
        {"geometry_version", version_text(r.config_version)},
        {"x_count", r.info.x_count},
        {"y_count", r.info.y_count},
        {"x_fan_size", r.x_fan_size},
        {"y_fan_size", r.y_fan_size},
        {"x_fan_steps", used_steps(r.x_fan_steps, r.x_fan_size)},
        {"y_fan_steps", used_steps(r.y_fan_steps, r.y_fan_size)},
        {"orientation", r.orientation},
        {"diagonal_inches", r.info.diagonal_inches},
        {"shield",
         {{"y_start", r.shield.y_start_shield},
          {"y_end", r.shield.y_end_shield},
          {"x_start", r.shield.x_start_shield},
          {"x_end", r.shield.x_end_shield}}},
    };
}

// Each inner pair starts with a string, which makes the library build an object and not an array
// of arrays. An axis without numbers gives an empty array.
json per_axis(const axis_numbers& numbers)
{
    return {{"x", numbers.x}, {"y", numbers.y}};
}

json intermittent(const std::vector<intermittent_led>& leds)
{
    // An explicit array makes an empty list print as [], where a default json value would print as
    // null.
    json list = json::array();
    for (const auto& led : leds)
        list.push_back({{"axis", led.led.x_axis ? "x" : "y"},
                        {"led", led.led.number},
                        {"dark_frames", led.dark_frames}});
    return list;
}

json levels(const level_summary& s)
{
    json lowest = json::array();
    for (const reference_line& line : s.lowest)
        lowest.push_back({{"line", line.line},
                          {"sender", line.sender.number},
                          {"receiver", line.receiver.number},
                          {"position", line.position},
                          {"level", line.level}});
    json summary = {{"lines", s.lines}};
    // Without lines there is no lowest, median or highest level, so these three keys are left out.
    // Readers of the output must expect that when "lines" is 0.
    if (s.lines > 0) {
        summary["min"] = s.lowest_level;
        summary["median"] = s.median;
        summary["max"] = s.highest_level;
    }
    // Added last so that it follows the figures in the output. It is present even without lines,
    // as an empty array.
    summary["lowest"] = std::move(lowest);
    return summary;
}

}  // namespace

void write_json(const check_result& result, const findings& found, std::ostream& out)
{
    const json report = {
        {"controller", controller(result)},
        {"frames", result.frames},
        {"seconds", result.seconds},
        {"frames_per_second", result.frames_per_second},
        {"bad_senders", per_axis(found.dead_senders)},
        {"bad_receivers", per_axis(found.dead_receivers)},
        {"intermittent_senders", intermittent(found.intermittent_senders)},
        {"intermittent_receivers", intermittent(found.intermittent_receivers)},
        {"reference_levels", {{"x", levels(found.x_levels)}, {"y", levels(found.y_levels)}}},
        {"verdict", found.ok() ? "OK" : "NG"},
    };
    // Names come from the controller and the table: never let a stray byte spoil the output.
    out << report.dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
}

void write_json_error(const std::string& error, std::ostream& out)
{
    const json report = {{"error", error}, {"verdict", nullptr}};
    // The error text may hold bytes that are not UTF-8, for example from a file name. The
    // library's default handler would throw on them; this one writes a replacement character.
    out << report.dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
}

}  // namespace velmora::orvisto::check
