#include "station/results/server_schema.h"

#include "station/results/record_fields.h"

namespace velmora::orvisto::station {
namespace {

// Version 1 keyed a check by its station and sequence, which two stations of one name, or
// a station whose local file was replaced, could both use. Its checks get random ids.
const char* const upgrade_v1 = R"(
ALTER TABLE checks ADD COLUMN id TEXT;
UPDATE checks SET id = gen_random_uuid()::text;
ALTER TABLE checks ALTER COLUMN id SET NOT NULL;
ALTER TABLE checks ADD COLUMN interruption TEXT NOT NULL DEFAULT '';
ALTER TABLE leds ADD COLUMN check_id TEXT;
UPDATE leds SET check_id = checks.id FROM checks
  WHERE checks.station = leds.station AND checks.sequence = leds.sequence;
ALTER TABLE leds ALTER COLUMN check_id SET NOT NULL;
ALTER TABLE leds DROP CONSTRAINT leds_station_sequence_fkey;
ALTER TABLE leds DROP CONSTRAINT leds_pkey;
ALTER TABLE checks DROP CONSTRAINT checks_pkey;
ALTER TABLE checks ADD PRIMARY KEY (id);
ALTER TABLE leds ADD PRIMARY KEY (check_id, axis, position, side);
ALTER TABLE leds ADD FOREIGN KEY (check_id) REFERENCES checks (id);
ALTER TABLE leds DROP COLUMN station, DROP COLUMN sequence;
)";

const char* const version_table =
    "CREATE TABLE orvisto_schema (version INTEGER NOT NULL);\n"
    "INSERT INTO orvisto_schema VALUES (2);\n";

bool exists(pg_db& server, const char* table)
{
    const pg_result found = server.exec(std::string("SELECT to_regclass('") + table + "')");
    return !PQgetisnull(found.get(), 0, 0);
}

int version_of(pg_db& server)
{
    if (!exists(server, "orvisto_schema"))
        return exists(server, "checks") ? 1 : 0;
    const pg_result kept = server.exec("SELECT coalesce(max(version), 0) FROM orvisto_schema");
    return std::stoi(PQgetvalue(kept.get(), 0, 0));
}

}  // namespace

void prepare_server_schema(pg_db& server)
{
    server.exec("BEGIN");
    // Two stations starting at once must not both create or upgrade the tables.
    server.exec("SELECT pg_advisory_xact_lock(7146)");
    const int version = version_of(server);
    if (version > server_schema_version)
        throw schema_refused("the results server holds results of version " +
                             std::to_string(version) + ", and this orvisto-check knows up to " +
                             std::to_string(server_schema_version) + ": update orvisto-check");
    if (version == 0)
        server.exec(create_tables({"CREATE TABLE", "TEXT", "BIGINT", "DOUBLE PRECISION"}, "") +
                    version_table);
    if (version == 1)
        server.exec(std::string(upgrade_v1) + version_table);
    server.exec("COMMIT");
}

}  // namespace velmora::orvisto::station
