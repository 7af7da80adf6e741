#include "station/results/sqlite_schema.h"

#include "station/result_store.h"
#include "station/results/record_fields.h"

namespace velmora::orvisto::station {
namespace {

// Described in station/RESULTS.md; a change there is a new version here.
const char* const unsent_index = "CREATE INDEX checks_unsent ON checks (sent) WHERE sent = 0;\n";

std::string create_v3()
{
    return create_tables({"CREATE TABLE", "TEXT", "INTEGER", "REAL"},
                         "sent INTEGER NOT NULL DEFAULT 0") +
           unsent_index + "PRAGMA user_version = 3;\n";
}

// Version 2 remembers which rows a server has confirmed; rows of version 1 have not been
// sent anywhere.
const char* const upgrade_v1 = R"(
ALTER TABLE checks ADD COLUMN sent INTEGER NOT NULL DEFAULT 0;
PRAGMA user_version = 2;
)";

// A random UUID (version 4) for each check kept before checks had ids of their own.
const char* const random_uuid =
    "lower(hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-4' ||"
    " substr(hex(randomblob(2)), 2) || '-' || substr('89ab', 1 + abs(random() % 4), 1) ||"
    " substr(hex(randomblob(2)), 2) || '-' || hex(randomblob(6)))";

// Version 3 keys a check by its id instead of its station and sequence, and keeps why an
// interrupted check ended. SQLite cannot change a key in place: the tables are made anew.
std::string upgrade_v2()
{
    const std::string columns = column_list(check_columns());
    std::string old_columns = columns;
    old_columns.replace(old_columns.rfind("interruption"), std::string("interruption").size(),
                        "''");
    return "ALTER TABLE leds RENAME TO leds_v2;\n"
           "ALTER TABLE checks RENAME TO checks_v2;\n"
           "DROP INDEX IF EXISTS checks_unsent;\n" +
           create_tables({"CREATE TABLE", "TEXT", "INTEGER", "REAL"},
                         "sent INTEGER NOT NULL DEFAULT 0") +
           unsent_index + "INSERT INTO checks (id, station, sequence, " + columns +
           ", sent) SELECT " + random_uuid + ", station, sequence, " + old_columns +
           ", sent FROM checks_v2;\n"
           "INSERT INTO leds (check_id, " +
           column_list(led_columns()) + ") SELECT checks.id, " + column_list(led_columns()) +
           " FROM leds_v2 JOIN checks USING (station, sequence);\n"
           "DROP TABLE leds_v2;\nDROP TABLE checks_v2;\nPRAGMA user_version = 3;\n";
}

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
        db.exec(create_v3());
    if (version == 1)
        db.exec(upgrade_v1);
    if (version == 1 || version == 2)
        db.exec(upgrade_v2());
    transaction.commit();
    // Readers (--history, a database browser) then never hold up the station's commits.
    // Only a file known to be ours is changed.
    db.exec("PRAGMA journal_mode = WAL");
}

}  // namespace velmora::orvisto::station
