#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "station/result_store.h"
#include "station/results/field.h"
#include "station/results/sqlite_db.h"

namespace velmora::orvisto::station {

// A kept check that no server has confirmed yet, with its LEDs: the values of check_key
// and check_columns, and of led_columns for each LED.
struct pending_row {
    std::string id;
    std::vector<field> check;
    std::vector<std::vector<field>> leds;
};

// The station's own SQLite file of results. Several may be open on one file at once, on
// different threads: the station's and its sender's.
class sqlite_results : public result_store {
public:
    // Creates the file (and its folder) when missing, upgrades an earlier version.
    explicit sqlite_results(const std::string& path);

    void store(const check_record& record) override;
    // The oldest `limit` unsent rows, oldest first.
    std::vector<pending_row> unsent(std::size_t limit);
    std::int64_t unsent_count();
    void mark_sent(const std::vector<pending_row>& rows);

private:
    sqlite_db db;
};

}  // namespace velmora::orvisto::station
