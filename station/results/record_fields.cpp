#include "station/results/record_fields.h"

#include <ctime>

#include "check/format.h"

namespace velmora::orvisto::station {
namespace {

using check::intermittent_led;
using check::level_summary;

std::int64_t as_integer(std::uint64_t value)
{
    return static_cast<std::int64_t>(value);
}

void add_levels(std::vector<field>& fields, const level_summary& levels)
{
    fields.insert(fields.end(), {as_integer(levels.lines), as_integer(levels.lowest_level),
                                 as_integer(levels.median), as_integer(levels.highest_level)});
}

void add_dead(std::vector<std::vector<field>>& rows, const std::vector<std::uint32_t>& numbers,
              const char* axis, const char* side, std::uint32_t frames)
{
    for (const std::uint32_t n : numbers)
        rows.push_back({std::string(axis), as_integer(n), std::string(side), std::string("dead"),
                        as_integer(frames)});
}

void add_intermittent(std::vector<std::vector<field>>& rows,
                      const std::vector<intermittent_led>& leds, const char* side)
{
    for (const auto& led : leds)
        rows.push_back({std::string(1, check::axis_letter(led.led)), as_integer(led.led.number),
                        std::string(side), std::string("intermittent"),
                        as_integer(led.dark_frames)});
}

}  // namespace

const std::vector<std::string>& check_columns()
{
    static const std::vector<std::string> names{
        "time",           "serial",         "barcode",        "vendor_id",
        "product_id",     "model",          "firmware",       "config",
        "protocol_level", "x_count",        "y_count",        "diagonal_inches",
        "verdict",        "frames",         "seconds",        "frames_per_second",
        "x_level_lines",  "x_level_lowest", "x_level_median", "x_level_highest",
        "y_level_lines",  "y_level_lowest", "y_level_median", "y_level_highest",
        "recording"};
    return names;
}

std::vector<field> record_fields(const check_record& record)
{
    const frame_identity& id = record.identity;
    const check::check_result& r = record.result;
    std::vector<field> fields{utc_text(record.time),
                              id.serial,
                              id.barcode,
                              as_integer(id.vendor_id),
                              as_integer(id.product_id),
                              id.model,
                              check::version_text(id.firmware_version),
                              check::version_text(id.config_version),
                              as_integer(r.info.protocol_level),
                              as_integer(r.info.x_count),
                              as_integer(r.info.y_count),
                              as_integer(r.info.diagonal_inches),
                              std::string(verdict_text(record.outcome)),
                              as_integer(r.frames),
                              r.seconds,
                              r.frames_per_second};
    add_levels(fields, record.findings.x_levels);
    add_levels(fields, record.findings.y_levels);
    fields.emplace_back(record.recording_file);
    return fields;
}

const std::vector<std::string>& led_columns()
{
    static const std::vector<std::string> names{"axis", "position", "side", "state", "dark_frames"};
    return names;
}

std::vector<std::vector<field>> led_fields(const check_record& record)
{
    const check::findings& f = record.findings;
    const std::uint32_t frames = record.result.frames;
    std::vector<std::vector<field>> rows;
    add_dead(rows, f.dead_senders.x, "X", "sender", frames);
    add_dead(rows, f.dead_senders.y, "Y", "sender", frames);
    add_dead(rows, f.dead_receivers.x, "X", "receiver", frames);
    add_dead(rows, f.dead_receivers.y, "Y", "receiver", frames);
    add_intermittent(rows, f.intermittent_senders, "sender");
    add_intermittent(rows, f.intermittent_receivers, "receiver");
    return rows;
}

std::string utc_text(std::chrono::system_clock::time_point time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &seconds);
#else
    gmtime_r(&seconds, &utc);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

const char* verdict_text(verdict outcome)
{
    switch (outcome) {
    case verdict::ok:
        return "OK";
    case verdict::ng:
        return "NG";
    case verdict::interrupted:
        break;
    }
    return "interrupted";
}

std::string column_list(const std::vector<std::string>& names)
{
    std::string text;
    for (const auto& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::string parameter_list(std::size_t first, std::size_t count)
{
    std::string text;
    for (std::size_t i = first; i < first + count; ++i)
        text += (i == first ? "$" : ", $") + std::to_string(i);
    return text;
}

}  // namespace velmora::orvisto::station
