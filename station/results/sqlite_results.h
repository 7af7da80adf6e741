#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "station/result_store.h"
#include "station/results/field.h"
#include "station/results/sqlite_db.h"

namespace velmora::orvisto::station {

// A check's key wherever it is kept: its station and that station's sequence number.
struct row_key {
    std::string station;
    std::int64_t sequence = 0;
};

// A kept check that no server has confirmed yet, with its LEDs, in the columns of
// check_columns and led_columns.
struct pending_row {
    row_key key;
    std::vector<field> check;
    std::vector<std::vector<field>> leds;
};

// The station's own SQLite file of results.
class sqlite_results : public result_store {
public:
    // Creates the file (and its folder) when missing, upgrades an earlier version.
    explicit sqlite_results(const std::string& path);

    void store(const check_record& record) override;
    std::vector<pending_row> unsent();
    void mark_sent(const row_key& key);

private:
    sqlite_db db;
};

}  // namespace velmora::orvisto::station
