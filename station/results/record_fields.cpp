/*
 * Turns a check record into database rows and builds the SQL for the two tables that hold them.
 * The column lists tie it together: create_tables and insert_sql are generated from them, while
 * record_fields and led_fields give bare values in the same order. A column added, removed or
 * moved in a list therefore needs the same change in its value function. The key values are not
 * among those fields; whoever inserts the rows puts them in front.
 */
#include "station/results/record_fields.h"

#include <ctime>

#include "check/format.h"
#include "check/text_bytes.h"

namespace velmora::orvisto::station {
namespace {

using check::intermittent_led;
using check::level_summary;

// The 32-bit counts, such as frames, fit unchanged; a value of 2^63 or more would turn negative.
std::int64_t as_integer(std::uint64_t value)
{
    return static_cast<std::int64_t>(value);
}

// The order matches the four x_level_ and the four y_level_ columns: lines, lowest, median,
// highest.
void add_levels(std::vector<field>& fields, const level_summary& levels)
{
    fields.insert(fields.end(), {as_integer(levels.lines), as_integer(levels.lowest_level),
                                 as_integer(levels.median), as_integer(levels.highest_level)});
}

// A dead LED gets the check's whole frame count as its dark frames: number 7 among the dead X
// senders of a 200-frame check becomes X, 7, sender, dead, 200.
void add_dead(std::vector<std::vector<field>>& rows, const std::vector<std::uint32_t>& numbers,
              const char* axis, const char* side, std::uint32_t frames)
{
    for (const std::uint32_t n : numbers)
        rows.push_back({std::string(axis), as_integer(n), std::string(side), std::string("dead"),
                        as_integer(frames)});
}

// Here the axis comes from the LED itself, since both axes share one list, and the dark frames are
// the LED's own count.
void add_intermittent(std::vector<std::vector<field>>& rows,
                      const std::vector<intermittent_led>& leds, const char* side)
{
    for (const auto& led : leds)
        rows.push_back({std::string(1, check::axis_letter(led.led)), as_integer(led.led.number),
                        std::string(side), std::string("intermittent"),
                        as_integer(led.dark_frames)});
}

}  // namespace

// The list is built once, on the first call, so the reference stays valid. Its names and types
// also go into CREATE TABLE, which does not alter a table that already exists.
const std::vector<column>& check_columns()
{
    constexpr auto text = column_type::text, integer = column_type::integer,
                   real = column_type::real;
    static const std::vector<column> columns{{"time", text},
                                             {"serial", text},
                                             {"barcode", text},
                                             {"vendor_id", integer},
                                             {"product_id", integer},
                                             {"model", text},
                                             {"firmware", text},
                                             {"config", text},
                                             {"protocol_level", integer},
                                             {"x_count", integer},
                                             {"y_count", integer},
                                             {"diagonal_inches", integer},
                                             {"verdict", text},
                                             {"frames", integer},
                                             {"seconds", real},
                                             {"frames_per_second", real},
                                             {"x_level_lines", integer},
                                             {"x_level_lowest", integer},
                                             {"x_level_median", integer},
                                             {"x_level_highest", integer},
                                             {"y_level_lines", integer},
                                             {"y_level_lowest", integer},
                                             {"y_level_median", integer},
                                             {"y_level_highest", integer},
                                             {"recording", text},
                                             {"interruption", text}};
    return columns;
}

std::vector<field> record_fields(const check_record& record)
{
    const frame_identity& id = record.identity;
    const check::check_result& r = record.result;
    // These 16 values, two groups of four levels and the two closing texts make the 26 of
    // check_columns. The columns are NOT NULL, so a value is needed in each place, even where
    // there is nothing to tell.
    std::vector<field> fields{utc_text(record.time),
                              check::printable_text(id.serial),
                              check::printable_text(id.barcode),
                              as_integer(id.vendor_id),
                              as_integer(id.product_id),
                              check::printable_text(id.model),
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
    fields.emplace_back(check::printable_text(record.recording_file));
    fields.emplace_back(check::printable_text(record.interruption));
    return fields;
}

// The station belongs to the key, so it is not in record_fields, but it gets the same cleaning as
// the texts there.
std::string station_of(const check_record& record)
{
    return check::printable_text(record.station_name);
}

// The primary key is id alone; station and sequence are stored along with it and are not held
// unique by create_tables.
const std::vector<column>& check_key()
{
    static const std::vector<column> key{{"id", column_type::text},
                                         {"station", column_type::text},
                                         {"sequence", column_type::integer}};
    return key;
}

// Named check_id here and id in checks; the foreign key in create_tables joins the two.
const std::vector<column>& led_key()
{
    static const std::vector<column> key{{"check_id", column_type::text}};
    return key;
}

// The state is not part of the primary key, so an LED can have one row per check, dead or
// intermittent but not both.
const std::vector<column>& led_columns()
{
    static const std::vector<column> columns{{"axis", column_type::text},
                                             {"position", column_type::integer},
                                             {"side", column_type::text},
                                             {"state", column_type::text},
                                             {"dark_frames", column_type::integer}};
    return columns;
}

// Dead LEDs come before intermittent ones, so should an LED stand in both lists, an insert that
// skips conflicts keeps the dead row. A check without bad LEDs gives no rows.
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

// Fractions of a second are lost. With four-digit years the text has a fixed width and runs from
// year to second, so sorting it as text sorts by time.
std::string utc_text(std::chrono::system_clock::time_point time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    // Both calls fill this local tm, unlike plain gmtime, whose shared buffer another thread could
    // overwrite; they take their arguments in opposite order.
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
    // Without a default label, a compiler can warn when a new verdict is not handled; such a value
    // would come out as interrupted.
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

std::string column_list(const std::vector<column>& columns)
{
    std::string text;
    for (const auto& c : columns)
        text += (text.empty() ? "" : ", ") + c.name;
    return text;
}

// The names and `extra` go into the SQL as they are, unquoted, so they must be plain SQL from the
// program itself. checks is created first because leds refers to it. The text holds two
// statements, which pg_db::exec takes only without parameters.
std::string create_tables(const sql_dialect& dialect, const std::string& extra)
{
    // With TEXT as the dialect's text type, the checks' definitions start "id TEXT NOT NULL,
    // station TEXT NOT NULL", the key before the other columns.
    const auto definitions = [&](const std::vector<column>& key,
                                 const std::vector<column>& columns) {
        std::string text;
        for (const auto* part : {&key, &columns})
            for (const auto& c : *part)
                text += (text.empty() ? "" : ", ") + c.name + " " +
                        (c.type == column_type::text      ? dialect.text
                         : c.type == column_type::integer ? dialect.integer
                                                          : dialect.real) +
                        " NOT NULL";
        return text;
    };
    return std::string(dialect.create) + " checks (" + definitions(check_key(), check_columns()) +
           (extra.empty() ? "" : ", " + extra) + ", PRIMARY KEY (id));\n" + dialect.create +
           " leds (" + definitions(led_key(), led_columns()) +
           ", PRIMARY KEY (check_id, axis, position, side), FOREIGN KEY (check_id) REFERENCES "
           "checks (id));\n";
}

// `rows` must be at least 1, since VALUES with nothing after it is not valid SQL. `suffix` follows
// the last bracket directly and so brings its own leading space.
std::string insert_sql(const char* table, const std::vector<column>& key,
                       const std::vector<column>& columns, std::size_t rows,
                       const std::string& suffix)
{
    const std::size_t width = key.size() + columns.size();
    std::string values;
    // Numbering runs on across the rows: with a width of 6, the first row takes $1 to $6 and the
    // second starts at 1 + 1 * 6 = $7.
    for (std::size_t r = 0; r < rows; ++r)
        values += (r == 0 ? "(" : ", (") + parameter_list(1 + r * width, width) + ")";
    return std::string("INSERT INTO ") + table + " (" + column_list(key) + ", " +
           column_list(columns) + ") VALUES " + values + suffix;
}

// From 7 with a count of 3 this gives "$7, $8, $9"; a count of 0 gives an empty text.
std::string parameter_list(std::size_t first, std::size_t count)
{
    std::string text;
    for (std::size_t i = first; i < first + count; ++i)
        text += (i == first ? "$" : ", $") + std::to_string(i);
    return text;
}

}  // namespace velmora::orvisto::station
