/*
 * Keeps checks and their LEDs in an SQLite file and tracks which of them a server has confirmed. A
 * check starts with sent at 0; unsent returns such rows in batches, and mark_sent takes them out
 * of later batches. Until that call the same rows are returned again, so it belongs after the
 * server's commit.
 */
#include "station/results/sqlite_results.h"

#include <filesystem>
#include <map>

#include "station/results/record_fields.h"
#include "station/results/sqlite_schema.h"

namespace velmora::orvisto::station {
namespace {

std::string existing_folder(const std::string& path)
{
    // Runs while db is being initialized, because SQLite creates a missing file but not a missing
    // folder.
    const std::filesystem::path folder = std::filesystem::u8path(path).parent_path();
    std::error_code ignored;  // sqlite's own open names what is wrong with the path
    if (!folder.empty())
        std::filesystem::create_directories(folder, ignored);
    return path;
}

// Field i goes to parameter first + i: with first = 4, three fields fill $4, $5 and $6.
void bind_all(sqlite_statement& statement, int first, const std::vector<field>& fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        statement.bind(first + static_cast<int>(i), fields[i]);
}

std::vector<field> row_values(sqlite_statement& query, int first)
{
    std::vector<field> values;
    for (int c = first; c < query.columns(); ++c)
        values.push_back(query.value(c));
    return values;
}

// "$1, $2, ..." as many as the rows, for an IN list.
std::string ids_of(const std::vector<pending_row>& rows)
{
    return parameter_list(1, rows.size());
}

}  // namespace

sqlite_results::sqlite_results(const std::string& path)
    : db(existing_folder(path), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
{
    prepare_schema(db);
}

void sqlite_results::store(const check_record& record)
{
    try {
        const std::string station = station_of(record);
        // Begun before the sequence is read, so two connections cannot take the same number. The
        // check and its LEDs are kept together or not at all.
        sqlite_transaction transaction(db);
        // Sequences count per station: 1 when it has no checks yet, 8 when its highest is 7.
        sqlite_statement next =
            db.prepare("SELECT coalesce(max(sequence), 0) + 1 FROM checks WHERE station = $1");
        next.bind(1, station).step();
        const std::int64_t sequence = next.integer(0);

        sqlite_statement check =
            db.prepare(insert_sql("checks", check_key(), check_columns(), 1, ""));
        check.bind(1, record.id).bind(2, station).bind(3, sequence);
        bind_all(check, 4, record_fields(record));
        check.step();

        sqlite_statement led = db.prepare(insert_sql("leds", led_key(), led_columns(), 1, ""));
        for (const auto& fields : led_fields(record)) {
            // The statement is compiled once for all LEDs; SQLite refuses new bindings on a
            // stepped statement until it is reset.
            led.reset();
            led.bind(1, record.id);
            bind_all(led, 2, fields);
            led.step();
        }
        transaction.commit();
    } catch (const store_error& e) {
        throw store_error(std::string("cannot keep the check's result: ") + e.what());
    }
}

std::vector<pending_row> sqlite_results::unsent(std::size_t limit)
{
    std::vector<pending_row> rows;
    // Maps a check's id to its index in rows, since the LED query returns its rows in no set
    // order.
    std::map<std::string, std::size_t> place;
    sqlite_statement checks =
        db.prepare("SELECT " + column_list(check_key()) + ", " + column_list(check_columns()) +
                   " FROM checks WHERE sent = 0 ORDER BY id LIMIT " + std::to_string(limit));
    while (checks.step()) {
        place[checks.text(0)] = rows.size();
        rows.push_back({checks.text(0), row_values(checks, 0), {}});
    }
    // Without rows there would be no ids for the IN list and nothing to look up.
    if (rows.empty())
        return rows;
    sqlite_statement leds = db.prepare("SELECT check_id, " + column_list(led_columns()) +
                                       " FROM leds WHERE check_id IN (" + ids_of(rows) + ")");
    // Each id takes one parameter, so the limit also has to stay within SQLite's cap on parameters
    // in a statement.
    for (std::size_t i = 0; i < rows.size(); ++i)
        leds.bind(static_cast<int>(i + 1), rows[i].id);
    // Column 0 is the check_id that finds the owner; the LED's own values start at column 1. A
    // check commits together with its LEDs, so none are missing here.
    while (leds.step())
        rows[place.at(leds.text(0))].leds.push_back(row_values(leds, 1));
    return rows;
}

std::int64_t sqlite_results::unsent_count()
{
    sqlite_statement count = db.prepare("SELECT count(*) FROM checks WHERE sent = 0");
    // count(*) yields one row even for an empty table, so the result of step needs no test.
    count.step();
    return count.integer(0);
}

void sqlite_results::mark_sent(const std::vector<pending_row>& rows)
{
    if (rows.empty())
        return;
    // One UPDATE marks the whole batch, so a failure leaves all of its rows unsent.
    sqlite_statement mark =
        db.prepare("UPDATE checks SET sent = 1 WHERE id IN (" + ids_of(rows) + ")");
    for (std::size_t i = 0; i < rows.size(); ++i)
        mark.bind(static_cast<int>(i + 1), rows[i].id);
    mark.step();
}

}  // namespace velmora::orvisto::station
