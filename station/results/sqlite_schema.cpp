#include "station/results/sqlite_schema.h"

#include "station/result_store.h"

namespace velmora::orvisto::station {
namespace {

// Described in station/RESULTS.md; a change there is a new version here.
const char* const create_v2 = R"(
CREATE TABLE checks (
    station TEXT NOT NULL,
    sequence INTEGER NOT NULL,
    time TEXT NOT NULL,
    serial TEXT NOT NULL,
    barcode TEXT NOT NULL,
    vendor_id INTEGER NOT NULL,
    product_id INTEGER NOT NULL,
    model TEXT NOT NULL,
    firmware TEXT NOT NULL,
    config TEXT NOT NULL,
    protocol_level INTEGER NOT NULL,
    x_count INTEGER NOT NULL,
    y_count INTEGER NOT NULL,
    diagonal_inches INTEGER NOT NULL,
    verdict TEXT NOT NULL,
    frames INTEGER NOT NULL,
    seconds REAL NOT NULL,
    frames_per_second REAL NOT NULL,
    x_level_lines INTEGER NOT NULL,
    x_level_lowest INTEGER NOT NULL,
    x_level_median INTEGER NOT NULL,
    x_level_highest INTEGER NOT NULL,
    y_level_lines INTEGER NOT NULL,
    y_level_lowest INTEGER NOT NULL,
    y_level_median INTEGER NOT NULL,
    y_level_highest INTEGER NOT NULL,
    recording TEXT NOT NULL,
    sent INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (station, sequence)
);
CREATE TABLE leds (
    station TEXT NOT NULL,
    sequence INTEGER NOT NULL,
    axis TEXT NOT NULL,
    position INTEGER NOT NULL,
    side TEXT NOT NULL,
    state TEXT NOT NULL,
    dark_frames INTEGER NOT NULL,
    PRIMARY KEY (station, sequence, axis, position, side),
    FOREIGN KEY (station, sequence) REFERENCES checks (station, sequence)
);
CREATE INDEX checks_unsent ON checks (sent) WHERE sent = 0;
PRAGMA user_version = 2;
)";

// Version 2 remembers which rows a server has confirmed; rows of version 1 have not been
// sent anywhere.
const char* const upgrade_v1 = R"(
ALTER TABLE checks ADD COLUMN sent INTEGER NOT NULL DEFAULT 0;
CREATE INDEX checks_unsent ON checks (sent) WHERE sent = 0;
PRAGMA user_version = 2;
)";

int scalar(sqlite_db& db, const char* sql)
{
    sqlite_statement query = db.prepare(sql);
    return query.step() ? static_cast<int>(query.integer(0)) : 0;
}

}  // namespace

void prepare_schema(sqlite_db& db)
{
    sqlite_transaction transaction(db);
    const int version = scalar(db, "PRAGMA user_version");
    if (version > sqlite_schema_version)
        throw store_error(db.path() + ": written by a later orvisto-check (results version " +
                          std::to_string(version) + "; this one reads up to " +
                          std::to_string(sqlite_schema_version) + ")");
    if (version == 0 && scalar(db, "SELECT count(*) FROM sqlite_master") > 0)
        throw store_error(db.path() + ": an SQLite database, but not one of results");
    if (version == 0)
        db.exec(create_v2);
    else if (version == 1)
        db.exec(upgrade_v1);
    transaction.commit();
}

}  // namespace velmora::orvisto::station
