/*
 * Picks a server or a local SQLite file by the target and reads the local one. The constructor
 * checks the schema version first, so the later queries run only on tables of the version they are
 * written for. Rows reach the caller one by one through each_row, and query() collects them where
 * the whole result is wanted.
 */
#include "station/results/history_source.h"

#include "station/result_store.h"
#include "station/results/server_link.h"
#include "station/results/sqlite_db.h"
#include "station/results/sqlite_schema.h"

namespace velmora::orvisto::station {
namespace {

class sqlite_source : public history_source {
public:
    explicit sqlite_source(const std::string& path) : db(path, SQLITE_OPEN_READONLY)
    {
        // query() calls the virtual each_row, which inside this constructor is already this
        // class's own, and db is open by then.
        const text_rows version = query("PRAGMA user_version", {});
        const int v = version.empty() ? 0 : std::stoi(version[0][0]);
        // SQLite reports 0 for a file whose user_version was never set, such as another program's
        // database.
        if (v == 0 || v > sqlite_schema_version)
            throw store_error(path + ": no results of a version this orvisto-check reads (" +
                              std::to_string(v) + ")");
        // Read-only, it cannot be upgraded here.
        if (v < sqlite_schema_version)
            throw store_error(path + ": results of an earlier version (" + std::to_string(v) +
                              "); the station upgrades them when it next starts with them");
    }

    std::optional<std::int64_t> unsent() override
    {
        return std::stoll(query("SELECT count(*) FROM checks WHERE sent = 0", {})[0][0]);
    }

    void each_row(const std::string& sql, const std::vector<field>& parameters,
                  const std::function<void(const std::vector<std::string>&)>& row) override
    {
        sqlite_statement statement = db.prepare(sql);
        // SQLite numbers parameters from 1 by first appearance, so the SQL has to mention $1
        // before $2; a repeated $1 keeps its number.
        for (std::size_t i = 0; i < parameters.size(); ++i)
            statement.bind(static_cast<int>(i + 1), parameters[i]);
        std::vector<std::string> values;
        while (statement.step()) {
            // The vector is reused for the next row, so a callback must copy what it wants to
            // keep.
            values.clear();
            for (int c = 0; c < statement.columns(); ++c)
                values.push_back(statement.text(c));
            row(values);
        }
    }

private:
    sqlite_db db;
};

}  // namespace

text_rows history_source::query(const std::string& sql, const std::vector<field>& parameters)
{
    text_rows rows;
    each_row(sql, parameters, [&rows](const std::vector<std::string>& r) { rows.push_back(r); });
    return rows;
}

std::unique_ptr<history_source> open_history_source(const std::string& target)
{
    if (is_server_target(target))
        return open_server_history(target);
    return std::make_unique<sqlite_source>(target);
}

}  // namespace velmora::orvisto::station
