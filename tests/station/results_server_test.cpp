// The station's results on a real PostgreSQL server (tests/station/pg_server runs this test
// with one): every row arrives once through a server restart, --history reads the server,
// and a refused login is a clear error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "results_fixture.h"
#include "station/history.h"
#include "station/result_store.h"

namespace velmora::orvisto::station {
namespace {

using ::testing::HasSubstr;
using testing::make_record;
using testing::scratch_folder;
using testing::sql;
using rows = std::vector<std::vector<std::string>>;

const std::string server_dir = std::getenv("ORVISTO_PG_DIR") ? std::getenv("ORVISTO_PG_DIR") : "";
const std::string target = "postgresql://orvisto@/postgres?host=" + server_dir;

void server_command(const char* what)
{
    const std::string command = std::string(ORVISTO_PG_SERVER) + " " + what + " " + server_dir;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The server's answer, each row's columns joined by '|'.
std::vector<std::string> on_server(const std::string& statement)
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
    if (PQresultStatus(result) != PGRES_TUPLES_OK)
        lines.push_back(PQerrorMessage(conn));
    PQclear(result);
    PQfinish(conn);
    return lines;
}

class ResultsServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (server_dir.empty())
            GTEST_SKIP() << "runs under tests/station/pg_server";
    }
    scratch_folder folder;
    const std::string local = folder.file("results.db");
};

TEST_F(ResultsServer, EveryRowArrivesOnceThroughAServerRestart)
{
    const auto store = open_results(target, local);
    const auto check = make_record("2026-12-01", "M20", verdict::ng, {"X3s", "Y5r"}, "restart");
    for (int i = 0; i < 5; ++i)
        store->store(check);
    server_command("stop");
    for (int i = 0; i < 5; ++i)
        store->store(check);  // kept locally while the server is away
    EXPECT_EQ(sql(local, "SELECT count(*), sum(sent) FROM checks"), (rows{{"10", "5"}}));
    server_command("start");
    for (int i = 0; i < 5; ++i)
        store->store(check);
    EXPECT_EQ(on_server("SELECT count(*), count(DISTINCT sequence), min(sequence), "
                        "max(sequence) FROM checks WHERE station = 'restart'"),
              std::vector<std::string>{"15|15|1|15"});
    EXPECT_EQ(on_server("SELECT count(*) FROM leds WHERE station = 'restart'"),
              std::vector<std::string>{"30"});
    EXPECT_EQ(sql(local, "SELECT count(*), sum(sent) FROM checks"), (rows{{"15", "15"}}));
}

TEST_F(ResultsServer, AStationStartedWhileTheServerIsDownSendsItsRowsWhenItIsBack)
{
    server_command("stop");
    std::unique_ptr<result_store> store;
    try {
        store = open_results(target, local);
        for (int i = 0; i < 3; ++i)
            store->store(make_record("2026-12-01", "M20", verdict::ok, {}, "late"));
    } catch (const store_error& e) {
        ADD_FAILURE() << e.what();
    }
    server_command("start");
    ASSERT_TRUE(store);
    store->store(make_record("2026-12-01", "M20", verdict::ok, {}, "late"));
    EXPECT_EQ(on_server("SELECT count(*), count(DISTINCT sequence) FROM checks "
                        "WHERE station = 'late'"),
              std::vector<std::string>{"4|4"});
}

TEST_F(ResultsServer, ARowTheServerHasIsNotAddedAgain)
{
    {
        const auto store = open_results(target, local);
        for (int i = 0; i < 3; ++i)
            store->store(make_record("2026-12-01", "M20", verdict::ng, {"X3s"}, "again"));
    }
    // As if the station stopped after the server's commit and before marking the rows.
    sql(local, "UPDATE checks SET sent = 0");
    open_results(target, local);
    EXPECT_EQ(on_server("SELECT count(*) FROM checks WHERE station = 'again'"),
              std::vector<std::string>{"3"});
    EXPECT_EQ(on_server("SELECT count(*) FROM leds WHERE station = 'again'"),
              std::vector<std::string>{"3"});
    EXPECT_EQ(sql(local, "SELECT sum(sent) FROM checks"), (rows{{"3"}}));
}

TEST_F(ResultsServer, AReplacedLocalFileUnderTheSameNameIsRefusedNotDropped)
{
    open_results(target, local)
        ->store(make_record("2026-12-01", "M20", verdict::ok, {}, "replaced"));
    std::remove(local.c_str());
    const auto store = open_results(target, local);
    try {
        store->store(make_record("2026-12-02", "M20", verdict::ng, {"X3s"}, "replaced"));
        ADD_FAILURE() << "stored";
    } catch (const store_error& e) {
        EXPECT_THAT(e.what(), HasSubstr("already has another check numbered 1 from the "
                                        "station \"replaced\""));
    }
    EXPECT_EQ(sql(local, "SELECT time, sent FROM checks"), (rows{{"2026-12-02T12:00:00Z", "0"}}));
    EXPECT_EQ(on_server("SELECT time FROM checks WHERE station = 'replaced'"),
              std::vector<std::string>{"2026-12-01T12:00:00Z"});
}

TEST_F(ResultsServer, ControllerTextThatIsNoUtf8StillReachesTheServer)
{
    auto check = make_record("2026-12-01", "M\xff" "20", verdict::ok, {}, "bytes");
    check.identity.serial = std::string("SN\0\xc3(7", 6);
    const auto store = open_results(target, local);
    store->store(check);
    store->store(make_record("2026-12-01", "M20", verdict::ok, {}, "bytes"));
    EXPECT_EQ(
        on_server("SELECT serial, model FROM checks WHERE station = 'bytes' ORDER BY sequence"),
        (std::vector<std::string>{"SN??(7|M?20", "SN-2026-12-01|M20"}));
}

TEST_F(ResultsServer, HistoryReadsTheServer)
{
    const auto store = open_results(target, local);
    store->store(make_record("2026-12-05", "H1", verdict::ng, {"Y2s~"}, "history"));
    store->store(make_record("2026-12-05", "H1", verdict::ok, {}, "history"));
    history_query query;
    query.model = "H1";
    query.json = true;
    std::ostringstream out, err;
    ASSERT_EQ(show_history(target, query, out, err), 0) << err.str();
    const auto doc = nlohmann::json::parse(out.str());
    EXPECT_EQ(doc["models"], nlohmann::json::parse(R"([{"model": "H1", "checked": 2, "ok": 1,
        "ng": 1, "interrupted": 0, "yield": 0.5}])"));
    EXPECT_EQ(doc["failing"][0]["positions"][0]["intermittent"], 1);
}

TEST_F(ResultsServer, ARefusedLoginIsAClearErrorAndSendsNothing)
{
    const std::string wrong = folder.file("pgpass");
    {
        std::ofstream(wrong) << "*:*:*:orvisto:not-the-password\n";
    }
    std::filesystem::permissions(
        wrong, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const std::string right = std::getenv("PGPASSFILE");
    setenv("PGPASSFILE", wrong.c_str(), 1);
    try {
        open_results(target, local);
        ADD_FAILURE() << "logged in";
    } catch (const store_error& e) {
        EXPECT_THAT(e.what(), HasSubstr("cannot open the results: cannot connect to the results "
                                        "server: "));
        EXPECT_THAT(e.what(), HasSubstr("password authentication failed"));
        EXPECT_THAT(e.what(), ::testing::Not(HasSubstr("not-the-password")));
    }
    std::ostringstream out, err;
    EXPECT_EQ(show_history(target, {}, out, err), 2);
    EXPECT_THAT(err.str(), HasSubstr("password authentication failed"));
    setenv("PGPASSFILE", right.c_str(), 1);

    try {
        open_results("postgresql://orvisto:secret@/postgres?host=" + server_dir, local);
        ADD_FAILURE() << "took a password in the address";
    } catch (const store_error& e) {
        EXPECT_THAT(e.what(), HasSubstr("holds a password"));
        EXPECT_THAT(e.what(), ::testing::Not(HasSubstr("secret")));
    }
}

}  // namespace
}  // namespace velmora::orvisto::station
