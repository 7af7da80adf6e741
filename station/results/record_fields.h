#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "station/check_record.h"
#include "station/results/field.h"

namespace velmora::orvisto::station {

enum class column_type { text, integer, real };
struct column {
    std::string name;
    column_type type;
};

// The columns of a check's row after its key (id, station, sequence), in the order of
// record_fields; both databases have them under these names.
const std::vector<column>& check_columns();
// Text from the controller or the technician reaches the databases as UTF-8: bytes that are
// none become '?' (PostgreSQL refuses them, and would hold up every row after).
std::vector<field> record_fields(const check_record& record);
std::string station_of(const check_record& record);

// The key columns of each table, before the columns above: a check's id, station and
// sequence; an LED's check id.
const std::vector<column>& check_key();
const std::vector<column>& led_key();

// One bad LED of a check: axis "X"/"Y", 1-based position within the axis, side
// "sender"/"receiver", state "dead"/"intermittent", and in how many scan frames it was dark.
const std::vector<column>& led_columns();
std::vector<std::vector<field>> led_fields(const check_record& record);

std::string utc_text(std::chrono::system_clock::time_point time);  // 2026-12-14T21:30:33Z
const char* verdict_text(verdict outcome);                         // OK, NG, interrupted

// The two tables as one database's CREATE statements; `extra` ends the checks' columns.
struct sql_dialect {
    const char* create;  // CREATE TABLE, or with IF NOT EXISTS
    const char *text, *integer, *real;
};
std::string create_tables(const sql_dialect& dialect, const std::string& extra);

// INSERT of `rows` whole rows, key first, as parameters $1, $2, ... row after row;
// `suffix` ends it.
std::string insert_sql(const char* table, const std::vector<column>& key,
                       const std::vector<column>& columns, std::size_t rows,
                       const std::string& suffix);

// "a, b, c" for column lists, and "$first, ..., $(first+count-1)" for parameters.
std::string column_list(const std::vector<column>& columns);
std::string parameter_list(std::size_t first, std::size_t count);

}  // namespace velmora::orvisto::station
