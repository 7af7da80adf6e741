/*
 * Runs a history query on a PostgreSQL server and hands its rows, as text, to a callback one at a
 * time, through a pg_db that lives as long as the source open_server_history returns.
 */
#include "station/results/pg_db.h"
#include "station/results/server_link.h"

namespace velmora::orvisto::station {
namespace {

class server_source : public history_source {
public:
    explicit server_source(const std::string& target) : server(target, pg_limits{}) {}

    void each_row(const std::string& sql, const std::vector<field>& parameters,
                  const std::function<void(const std::vector<std::string>&)>& row) override
    {
        const pg_result result = server.exec(sql, parameters);
        std::vector<std::string> values;
        for (int r = 0; r < PQntuples(result.get()); ++r) {
            // One vector serves for all rows, so a callback that keeps a row must copy it. A NULL
            // column arrives as an empty string.
            values.clear();
            for (int c = 0; c < PQnfields(result.get()); ++c)
                values.push_back(PQgetvalue(result.get(), r, c));
            row(values);
        }
    }

private:
    pg_db server;
};

}  // namespace

std::unique_ptr<history_source> open_server_history(const std::string& target)
{
    return std::make_unique<server_source>(target);
}

}  // namespace velmora::orvisto::station
