#include "station/results/sqlite_results.h"

#include <filesystem>

#include "station/results/record_fields.h"
#include "station/results/sqlite_schema.h"

namespace velmora::orvisto::station {
namespace {

std::string existing_folder(const std::string& path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ignored;  // sqlite's own open names what is wrong with the path
    if (!folder.empty())
        std::filesystem::create_directories(folder, ignored);
    return path;
}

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
        sqlite_transaction transaction(db);
        sqlite_statement next =
            db.prepare("SELECT coalesce(max(sequence), 0) + 1 FROM checks WHERE station = $1");
        next.bind(1, station).step();
        const std::int64_t sequence = next.integer(0);

        sqlite_statement check = db.prepare(insert_sql("checks", check_columns(), ""));
        check.bind(1, station).bind(2, sequence);
        bind_all(check, 3, record_fields(record));
        check.step();

        sqlite_statement led = db.prepare(insert_sql("leds", led_columns(), ""));
        for (const auto& fields : led_fields(record)) {
            led.reset();
            led.bind(1, station).bind(2, sequence);
            bind_all(led, 3, fields);
            led.step();
        }
        transaction.commit();
    } catch (const store_error& e) {
        throw store_error(std::string("cannot keep the check's result: ") + e.what());
    }
}

std::vector<pending_row> sqlite_results::unsent()
{
    std::vector<pending_row> rows;
    sqlite_statement checks =
        db.prepare("SELECT station, sequence, " + column_list(check_columns()) +
                   " FROM checks WHERE sent = 0 ORDER BY station, sequence");
    sqlite_statement leds = db.prepare("SELECT " + column_list(led_columns()) +
                                       " FROM leds WHERE station = $1 AND sequence = $2");
    while (checks.step()) {
        pending_row row{{checks.text(0), checks.integer(1)}, row_values(checks, 2), {}};
        leds.reset();
        leds.bind(1, row.key.station).bind(2, row.key.sequence);
        while (leds.step())
            row.leds.push_back(row_values(leds, 0));
        rows.push_back(std::move(row));
    }
    return rows;
}

void sqlite_results::mark_sent(const row_key& key)
{
    sqlite_statement mark =
        db.prepare("UPDATE checks SET sent = 1 WHERE station = $1 AND sequence = $2");
    mark.bind(1, key.station).bind(2, key.sequence).step();
}

}  // namespace velmora::orvisto::station
