/*
 * Helpers for tests of the station against a PostgreSQL server. Queries go over a fresh connection
 * each time, apart from the store's, so they see only what has been committed. The sender's
 * settings are cut to fractions of a second or little more, and notices are polled for until the
 * awaited one arrives.
 */
#include "tests/station/server_fixture.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include "tests/support/eventually.h"

namespace velmora::orvisto::station::testing {

std::vector<std::string> query_server(const std::string& target, const std::string& statement)
{
    PGconn* conn = PQconnectdb(target.c_str());
    PGresult* result = PQexec(conn, statement.c_str());
    std::vector<std::string> lines;
    for (int r = 0; r < PQntuples(result); ++r) {
        std::string line;
        for (int c = 0; c < PQnfields(result); ++c)
            line += (c ? "|" : "") + std::string(PQgetvalue(result, r, c));
        lines.push_back(line);
    }
    // Status and message are read before PQclear and PQfinish free what they come from.
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        lines.push_back(PQerrorMessage(conn));
    PQclear(result);
    PQfinish(conn);
    return lines;
}

std::string count_rows(const std::string& target, const std::string& table)
{
    const auto answer = query_server(target, "SELECT count(*) FROM " + table);
    // A failed query also gives a single line, libpq's message, which is then returned as it is.
    return answer.size() == 1 ? answer[0] : "(" + ::testing::PrintToString(answer) + ")";
}

sender_settings quick_sender()
{
    using std::chrono::milliseconds;
    sender_settings s;
    s.first_retry = milliseconds(100);
    s.longest_retry = milliseconds(400);
    s.limits.connect = milliseconds(1500);
    s.limits.statement = milliseconds(1500);
    return s;
}

bool says(result_store& store, const std::string& text, std::string& said)
{
    return orvisto_test::eventually([&] {
        // Notices are added to what `said` already holds, so a text left there by an earlier call
        // matches at once.
        for (const auto& notice : store.take_notices())
            said += notice + "\n";
        return said.find(text) != std::string::npos;
    });
}

}  // namespace velmora::orvisto::station::testing
