#include "station/results/sqlite_schema.h"

#include "station/result_store.h"
#include "station/results/record_fields.h"

namespace velmora::orvisto::station {
namespace {

// Described in station/RESULTS.md; a change there is a new version here.
std::string create_v2()
{
    return create_tables({"CREATE TABLE", "TEXT", "INTEGER", "REAL"},
                         "sent INTEGER NOT NULL DEFAULT 0") +
           "CREATE INDEX checks_unsent ON checks (sent) WHERE sent = 0;\n"
           "PRAGMA user_version = 2;\n";
}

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
        db.exec(create_v2());
    else if (version == 1)
        db.exec(upgrade_v1);
    transaction.commit();
}

}  // namespace velmora::orvisto::station
