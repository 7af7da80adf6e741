// The station's results on a real PostgreSQL server (tests/station/pg_server runs this test
// with one, and tests/station/dead_address gives it an address that drops every packet):
// the station keeps every check locally at once whatever the server or the network does,
// every row reaches the server once when it can, a stop never waits on the server, and a
// server that refuses the results is said.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "results_fixture.h"
#include "station/check_id.h"
#include "station/history.h"
#include "station/results/server_results.h"
#include "station/results/sqlite_results.h"
#include "tests/station/server_fixture.h"
#include "tests/station/tcp_relay.h"
#include "tests/support/eventually.h"

namespace velmora::orvisto::station {
namespace {

using ::testing::HasSubstr;
using testing::make_record;
using testing::says;
using testing::scratch_folder;
using testing::sql;
using rows = std::vector<std::vector<std::string>>;
using orvisto_test::eventually;
using stationtest::tcp_relay;
using std::chrono::milliseconds;

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

const std::string server_dir = environment("ORVISTO_PG_DIR");
const std::string socket_path = server_dir + "/.s.PGSQL.5432";

std::string local_target(const std::string& database, const std::string& user = "orvisto")
{
    return "postgresql://" + user + "@/" + database + "?host=" + server_dir;
}

void server_command(const char* what)
{
    // Quoted: the checkout may sit in a folder whose name has spaces.
    const std::string command =
        "'" + std::string(ORVISTO_PG_SERVER) + "' " + what + " '" + server_dir + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::vector<std::string> on_server(const std::string& database, const std::string& statement)
{
    return testing::query_server(local_target(database), statement);
}

std::string count_on_server(const std::string& database, const std::string& table)
{
    return testing::count_rows(local_target(database), table);
}

sender_settings quick()
{
    return testing::quick_sender();
}

class ResultsServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (server_dir.empty())
            GTEST_SKIP() << "runs under tests/station/pg_server";
        database = "t" + std::to_string(std::random_device{}() % 1000000000);
        ASSERT_EQ(on_server("postgres", "CREATE DATABASE " + database), std::vector<std::string>{});
    }

    std::unique_ptr<server_results> open(const std::string& target,
                                         const sender_settings& settings = quick())
    {
        return std::make_unique<server_results>(target, local, settings);
    }

    bool server_holds(const std::string& checks, const std::string& leds = "")
    {
        return eventually([&] {
            return count_on_server(database, "checks") == checks &&
                   (leds.empty() || count_on_server(database, "leds") == leds);
        });
    }

    scratch_folder folder;
    const std::string local = folder.file("results.db");
    std::string database;
};

TEST_F(ResultsServer, EveryRowArrivesOnceFromAStartWithoutServerAndThroughACrash)
{
    server_command("stop");
    const auto store = open(local_target(database));  // starts: the server is no reason not to
    const auto check = [] {
        return make_record("2026-12-01", "M20", verdict::ng, {"X3s", "Y5r"}, "restart");
    };
    for (int i = 0; i < 3; ++i)
        store->store(check());
    EXPECT_EQ(sql(local, "SELECT count(*), sum(sent) FROM checks"), (rows{{"3", "0"}}));
    server_command("start");
    EXPECT_TRUE(server_holds("3", "6"));
    for (int i = 0; i < 3; ++i)
        store->store(check());
    EXPECT_TRUE(server_holds("6", "12"));

    server_command("crash");  // no shutdown: the server recovers from its log at the start
    for (int i = 0; i < 3; ++i)
        store->store(check());
    server_command("start");
    EXPECT_TRUE(server_holds("9", "18"));
    EXPECT_EQ(
        on_server(database, "SELECT count(DISTINCT id), count(DISTINCT sequence) FROM checks"),
        std::vector<std::string>{"9|9"});
    EXPECT_EQ(store->finish(), 0);
    EXPECT_EQ(sql(local, "SELECT count(*), sum(sent) FROM checks"), (rows{{"9", "9"}}));
}

TEST_F(ResultsServer, ARowTheServerHasIsNotAddedAgain)
{
    {
        const auto store = open(local_target(database));
        for (int i = 0; i < 3; ++i)
            store->store(make_record("2026-12-01", "M20", verdict::ng, {"X3s"}, "again"));
        EXPECT_TRUE(server_holds("3"));
    }
    // As if the station stopped after the server's commit and before marking the rows.
    sql(local, "UPDATE checks SET sent = 0");
    const auto again = open(local_target(database));
    EXPECT_TRUE(
        eventually([&] { return sql(local, "SELECT sum(sent) FROM checks") == rows{{"3"}}; }));
    EXPECT_EQ(count_on_server(database, "checks"), "3");
    EXPECT_EQ(count_on_server(database, "leds"), "3");
}

// Cloned PCs share a host name, and a replaced local file numbers from 1 again: neither
// may cost a check.
TEST_F(ResultsServer, StationsOfOneNameAndAReplacedLocalFileKeepEveryCheck)
{
    const auto same = make_record("2026-12-01", "M20", verdict::ok, {}, "twin");
    int stored = 0;
    for (const char* file : {"a.db", "b.db", "a.db"}) {
        std::remove(folder.file(file).c_str());
        server_results store(local_target(database), folder.file(file), quick());
        check_record copy = same;
        copy.id = make_record("2026-12-01", "M20", verdict::ok).id;
        store.store(copy);
        EXPECT_TRUE(server_holds(std::to_string(++stored)));
    }
    EXPECT_EQ(on_server(database, "SELECT station, sequence FROM checks ORDER BY id"),
              (std::vector<std::string>{"twin|1", "twin|1", "twin|1"}));
}

TEST_F(ResultsServer, ControllerTextThatIsNoUtf8StillReachesTheServer)
{
    auto check = make_record("2026-12-01",
                             "M\xff"
                             "20",
                             verdict::ok, {}, "bytes");
    check.identity.serial = std::string("SN\0\xc3(7", 6);
    const auto store = open(local_target(database));
    store->store(check);
    store->store(make_record("2026-12-01", "M20", verdict::ok, {}, "bytes"));
    ASSERT_TRUE(server_holds("2"));
    EXPECT_EQ(on_server(database, "SELECT serial, model FROM checks ORDER BY sequence"),
              (std::vector<std::string>{"SN?"
                                        "?(7|M?20",
                                        "SN-2026-12-01|M20"}));
}

TEST_F(ResultsServer, HistoryReadsTheServer)
{
    const auto store = open(local_target(database));
    // One frame: NG, then OK on a re-plug ten minutes later; and one lost in its scan.
    auto ng = make_record("2026-12-05", "H1", verdict::ng, {"Y2s~"}, "history");
    auto ok = make_record("2026-12-05", "H1", verdict::ok, {}, "history");
    ok.time += std::chrono::minutes(10);
    ok.id = new_check_id(ok.time);
    auto lost = make_record("2026-12-05", "H1", verdict::interrupted, {}, "history");
    lost.identity.serial = "SN-LOST";
    for (const auto& r : {ng, ok, lost})
        store->store(r);
    ASSERT_TRUE(server_holds("3"));
    history_query query;
    query.model = "H1";
    query.json = true;
    query.utc = true;
    std::ostringstream out, err;
    ASSERT_EQ(show_history(local_target(database), query, out, err), 0) << err.str();
    const auto doc = nlohmann::json::parse(out.str());
    EXPECT_EQ(doc["days_zone"], "UTC");
    EXPECT_EQ(doc["days"][0]["day"], "2026-12-05");
    const auto& model = doc["models"][0];
    EXPECT_EQ(model["checked"], 3);
    EXPECT_EQ(model["frames"], 2);
    EXPECT_EQ(model["tested"], 1);
    EXPECT_EQ(model["first_pass_ok"], 0);
    EXPECT_EQ(model["final_ok"], 1);
    EXPECT_EQ(model["retests"], 1);
    EXPECT_EQ(model["interrupted_in_scan"], 1);
    EXPECT_EQ(doc["failing"][0]["positions"][0]["intermittent"], 1);
    EXPECT_TRUE(doc["unsent"].is_null());  // the server has every row it shows
}

// The tables as the first version of the station made them on a server.
const char* const server_version_1 = R"(
CREATE TABLE checks (station TEXT NOT NULL, sequence BIGINT NOT NULL, time TEXT NOT NULL,
 serial TEXT NOT NULL, barcode TEXT NOT NULL, vendor_id BIGINT NOT NULL,
 product_id BIGINT NOT NULL, model TEXT NOT NULL, firmware TEXT NOT NULL, config TEXT NOT NULL,
 protocol_level BIGINT NOT NULL, x_count BIGINT NOT NULL, y_count BIGINT NOT NULL,
 diagonal_inches BIGINT NOT NULL, verdict TEXT NOT NULL, frames BIGINT NOT NULL,
 seconds DOUBLE PRECISION NOT NULL, frames_per_second DOUBLE PRECISION NOT NULL,
 x_level_lines BIGINT NOT NULL, x_level_lowest BIGINT NOT NULL, x_level_median BIGINT NOT NULL,
 x_level_highest BIGINT NOT NULL, y_level_lines BIGINT NOT NULL, y_level_lowest BIGINT NOT NULL,
 y_level_median BIGINT NOT NULL, y_level_highest BIGINT NOT NULL, recording TEXT NOT NULL,
 PRIMARY KEY (station, sequence));
CREATE TABLE leds (station TEXT NOT NULL, sequence BIGINT NOT NULL, axis TEXT NOT NULL,
 position BIGINT NOT NULL, side TEXT NOT NULL, state TEXT NOT NULL, dark_frames BIGINT NOT NULL,
 PRIMARY KEY (station, sequence, axis, position, side),
 FOREIGN KEY (station, sequence) REFERENCES checks (station, sequence));
INSERT INTO checks VALUES ('old', 1, '2026-11-30T08:00:00Z', 'OLD', '', 4617, 1, 'M20',
 '1.0.0.0', '0.0.0.0', 60, 20, 12, 32, 'NG', 50, 0.5, 100, 0, 0, 0, 0, 0, 0, 0, 0, 'old.orvrec');
INSERT INTO leds VALUES ('old', 1, 'X', 9, 'receiver', 'dead', 50);
)";

TEST_F(ResultsServer, AnEarlierServerIsUpgradedInPlaceKeepingItsRows)
{
    ASSERT_THAT(on_server(database, server_version_1), ::testing::IsEmpty());
    const auto store = open(local_target(database));
    store->store(make_record("2026-12-01", "M20", verdict::ng, {"Y2r"}, "old"));
    ASSERT_TRUE(server_holds("2", "2"));
    EXPECT_EQ(on_server(database,
                        "SELECT checks.serial, sequence, axis, position FROM checks JOIN leds ON "
                        "leds.check_id = checks.id ORDER BY checks.time"),
              (std::vector<std::string>{"OLD|1|X|9", "SN-2026-12-01|1|Y|2"}));
    EXPECT_EQ(on_server(database, "SELECT version FROM orvisto_schema"),
              std::vector<std::string>{"2"});
}

// A refusal is said at once, the station keeps checking and keeping locally, and the rows
// go once the refusal is mended.
TEST_F(ResultsServer, RefusalsAreSaidAtOnceAndTheRowsGoOnceMended)
{
    // A role of the line's own, whose password only the test's password file holds.
    const std::string passfile = folder.file("pgpass");
    const struct restored {
        std::string was = environment("PGPASSFILE");
        ~restored() { setenv("PGPASSFILE", was.c_str(), 1); }
    } server_passfile;
    std::filesystem::copy_file(server_passfile.was, passfile);
    std::ofstream(passfile, std::ios::app) << "*:*:*:clerk_" << database << ":clerk-word\n";
    setenv("PGPASSFILE", passfile.c_str(), 1);
    const std::string clerk = "clerk_" + database;
    ASSERT_THAT(on_server(database, "CREATE ROLE " + clerk + " LOGIN PASSWORD 'clerk-word'"),
                ::testing::IsEmpty());
    {
        const auto first = open(local_target(database));  // the tables, as a line's first station
        first->store(make_record("2026-12-01", "M20", verdict::ok, {}, "clerk"));
        ASSERT_TRUE(server_holds("1"));
    }
    ASSERT_THAT(
        on_server(database, "GRANT SELECT, INSERT ON checks, leds, orvisto_schema TO " + clerk),
        ::testing::IsEmpty());

    struct refusal {
        const char* name;
        std::string make, mend, said;
    } const refusals[] = {
        {"password", "ALTER ROLE " + clerk + " PASSWORD 'changed'",
         "ALTER ROLE " + clerk + " PASSWORD 'clerk-word'", "password authentication failed"},
        {"no INSERT", "REVOKE INSERT ON checks FROM " + clerk, "GRANT INSERT ON checks TO " + clerk,
         "permission denied"},
        {"later schema", "UPDATE orvisto_schema SET version = 3",
         "UPDATE orvisto_schema SET version = 2", "holds results of version 3"},
    };
    int expected = 1;
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        ASSERT_THAT(on_server(database, r.make), ::testing::IsEmpty());
        // Kept before the station starts, whose sender says a refusal as soon as it connects.
        sqlite_results(local).store(make_record("2026-12-02", "M20", verdict::ok, {}, "clerk"));
        const auto store = open(local_target(database, clerk));
        std::string said;
        EXPECT_TRUE(says(*store, r.said, said)) << said;
        EXPECT_THAT(said, HasSubstr("1 results wait in the local file"));
        EXPECT_THAT(said, ::testing::Not(HasSubstr("clerk-word")));
        store->store(make_record("2026-12-02", "M20", verdict::ok, {}, "clerk"));
        ASSERT_THAT(on_server(database, r.mend), ::testing::IsEmpty());
        expected += 2;
        EXPECT_TRUE(server_holds(std::to_string(expected)));
        EXPECT_TRUE(says(*store, "takes the results again", said)) << said;
    }
}

// What the network does to a line: an address that drops every packet (a host that is off,
// a cable pulled), a peer that stops answering in the middle of a transaction, and one that
// resets every connection. Storing never waits for it, a stop never waits for it, and once
// the fault is gone every row arrives once.
TEST_F(ResultsServer, NetworkFaultsNeverHoldUpTheStationAndCostNoRow)
{
    tcp_relay relay(socket_path);
    const std::string through_relay = "host=127.0.0.1 port=" + std::to_string(relay.port()) +
                                      " dbname=" + database + " user=orvisto";
    const std::string dead = environment("ORVISTO_DEAD_ADDRESS");
    {
        const auto first = open(local_target(database));  // the tables, made before the faults
        first->store(make_record("2026-12-03", "M20", verdict::ng, {"X1s"}, "faults"));
        ASSERT_TRUE(server_holds("1", "1"));
    }
    struct fault {
        const char* name;
        std::string target;
        std::function<void()> make;
    } const faults[] = {
        {"an address that drops every packet",
         dead.empty() ? "" : "host=" + dead + " dbname=" + database + " user=orvisto", [] {}},
        {"a peer that stops answering in the middle of a transaction", through_relay,
         [&] { relay.freeze_at("INSERT INTO leds"); }},
        {"a peer that resets every connection", through_relay,
         [&] { relay.set(tcp_relay::mode::reset); }},
    };
    int expected = 1;
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        if (f.target.empty()) {
            std::cout << "skipped: " << f.name << " (no network namespace of the test's own)\n";
            continue;
        }
        relay.set(tcp_relay::mode::forward);
        f.make();
        const auto store = open(f.target);
        const auto began = std::chrono::steady_clock::now();
        for (int i = 0; i < 5; ++i) {
            store->store(make_record("2026-12-03", "M20", verdict::ng, {"X1s"}, "faults"));
            std::this_thread::sleep_for(milliseconds(100));  // checks come at a pace
        }
        const auto stored = std::chrono::steady_clock::now() - began;
        const std::int64_t waiting = store->finish();
        const auto stopped = std::chrono::steady_clock::now() - began - stored;
        // Generous bounds that only a wait on the network (its limits are 1.5 s a call) breaks.
        EXPECT_LT(stored, milliseconds(3000));
        EXPECT_LT(stopped, milliseconds(1400));
        EXPECT_EQ(waiting, 5);
        if (std::string(f.name).find("middle") != std::string::npos) {
            EXPECT_GT(relay.frozen(), 0);
        }
        EXPECT_EQ(count_on_server(database, "checks"), std::to_string(expected));

        relay.set(tcp_relay::mode::forward);
        expected += 5;
        const auto mended = open(local_target(database));
        EXPECT_TRUE(server_holds(std::to_string(expected), std::to_string(expected)));
        EXPECT_EQ(mended->finish(), 0);
    }
}

TEST_F(ResultsServer, ABadAddressOrAPasswordInItIsRefusedAtOnceAndNeverRepeated)
{
    for (const std::string& target :
         {"postgresql://orvisto:secret@/postgres?host=" + server_dir,
          "host=" + server_dir + " password=secret dbname=postgres",
          "postgresql://orvisto@/postgres?host=" + server_dir + "&password=secret",
          std::string("host=db dbname=x passwrd=secret")}) {
        try {
            open(target);
            ADD_FAILURE() << "took " << target;
        } catch (const store_error& e) {
            EXPECT_THAT(e.what(), ::testing::Not(HasSubstr("secret")));
        }
        std::ostringstream out, err;
        EXPECT_EQ(show_history(target, {}, out, err), 2);
        EXPECT_THAT(err.str(), ::testing::Not(HasSubstr("secret")));
    }
}

}  // namespace
}  // namespace velmora::orvisto::station
