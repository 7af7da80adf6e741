#include "station/results/server_results.h"

#include "station/results/record_fields.h"
#include "station/results/server_link.h"

namespace velmora::orvisto::station {
namespace {

std::vector<field> keyed(const row_key& key, const std::vector<field>& fields)
{
    std::vector<field> values{key.station, key.sequence};
    values.insert(values.end(), fields.begin(), fields.end());
    return values;
}

// The server has another check under a row's key: the station's local file was replaced
// while its name stayed the same. Going on would drop each new check as already there.
class key_taken : public store_error {
public:
    using store_error::store_error;
};

// Whether the check the server keeps under the row's key is this one (its time and the
// frame's serial and barcode, the first columns of check_columns).
void check_same_check(pg_db& server, const pending_row& row)
{
    const pg_result kept =
        server.exec("SELECT time, serial, barcode FROM checks WHERE station = $1 AND sequence = $2",
                    {row.key.station, row.key.sequence});
    bool same = PQntuples(kept.get()) == 1;
    for (int c = 0; same && c < 3; ++c)
        same = PQgetvalue(kept.get(), 0, c) == field_text(row.check[c]);
    if (!same)
        throw key_taken("the results server already has another check numbered " +
                        std::to_string(row.key.sequence) + " from the station \"" +
                        row.key.station +
                        "\": were this station's local results replaced? Give it a new "
                        "--station-name");
}

}  // namespace

void prepare_server_schema(pg_db& server)
{
    // Two stations starting at once must not both create the tables.
    server.exec("BEGIN");
    server.exec("SELECT pg_advisory_xact_lock(7146)");
    server.exec(
        create_tables({"CREATE TABLE IF NOT EXISTS", "TEXT", "BIGINT", "DOUBLE PRECISION"}, ""));
    server.exec("COMMIT");
}

server_results::server_results(const std::string& target, const std::string& local)
    : target(target),
      local(local)
{
    check_server_address(target);
    try {
        server = std::make_unique<pg_db>(target);
        prepare_server_schema(*server);
    } catch (const store_error&) {
        // A server that is down gets the rows later; one that answers and refuses us is
        // a configuration to correct now.
        if (server_answers(target))
            throw;
        server.reset();
    }
    send_unsent();
}

void server_results::store(const check_record& record)
{
    local.store(record);
    send_unsent();
}

// The server's absence is no failure of the store: the rows wait in the local file.
void server_results::send_unsent()
{
    try {
        if (!server) {
            server = std::make_unique<pg_db>(target);
            prepare_server_schema(*server);
        }
        for (const pending_row& row : local.unsent()) {
            send(row);
            local.mark_sent(row.key);
        }
    } catch (const key_taken&) {
        server.reset();
        throw;
    } catch (const store_error&) {
        server.reset();
    }
}

void server_results::send(const pending_row& row)
{
    server->exec("BEGIN");
    const pg_result added =
        server->exec(insert_sql("checks", check_columns(), " ON CONFLICT DO NOTHING"),
                     keyed(row.key, row.check));
    if (std::string(PQcmdTuples(added.get())) == "0")
        check_same_check(*server, row);
    for (const auto& led : row.leds)
        server->exec(insert_sql("leds", led_columns(), " ON CONFLICT DO NOTHING"),
                     keyed(row.key, led));
    server->exec("COMMIT");
}

std::unique_ptr<result_store> open_server_results(const std::string& target,
                                                  const std::string& local)
{
    return std::make_unique<server_results>(target, local);
}

}  // namespace velmora::orvisto::station
