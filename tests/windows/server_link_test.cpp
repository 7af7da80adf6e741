// The Windows station's link to a line's results server: a real PostgreSQL server on the
// host's loopback, which tests/windows/server_link starts, and stops and starts again when
// this test asks (a program under wine cannot run the host's commands itself). Every check
// of a station running through a server stop and start reaches the server once, and TLS is
// what the address asks for.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "station/results/server_results.h"
#include "tests/station/results_fixture.h"
#include "tests/station/server_fixture.h"
#include "tests/station/station_fixture.h"
#include "tests/support/eventually.h"

namespace stationtest {
namespace {

using velmora::orvisto::station::server_results;
using velmora::orvisto::station::testing::count_rows;
using velmora::orvisto::station::testing::make_record;
using velmora::orvisto::station::testing::query_server;
using velmora::orvisto::station::testing::says;
using velmora::orvisto::station::testing::sql;
using rows = std::vector<std::vector<std::string>>;
using namespace std::chrono_literals;

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

const std::string server_dir = environment("ORVISTO_PG_DIR");

velmora::orvisto::station::sender_settings quick()
{
    auto settings = velmora::orvisto::station::testing::quick_sender();
    settings.quiet_wait = 300ms;  // a server away is said soon
    return settings;
}

// Asks for the server to be stopped or started, and waits until it is.
void server_command(const std::string& what)
{
    namespace fs = std::filesystem;
    const fs::path dir(server_dir);
    fs::remove(dir / "answer");
    std::ofstream(dir / "request.new") << what << "\n";
    fs::rename(dir / "request.new", dir / "request");
    ASSERT_TRUE(orvisto_test::eventually([&] { return !fs::exists(dir / "request"); }, 120s, 50ms))
        << what << ": no answer";
    std::string status;
    std::ifstream(dir / "answer") >> status;
    ASSERT_EQ(status, "0") << what;
}

class windows_server_link : public station_test {
protected:
    void SetUp() override
    {
        if (server_dir.empty() || environment("PGPORT").empty())
            GTEST_SKIP() << "runs under tests/windows/server_link";
        database = "w" + std::to_string(std::random_device{}() % 1000000000);
        ASSERT_THAT(query_server(address("postgres"), "CREATE DATABASE " + database),
                    ::testing::IsEmpty());
    }

    void TearDown() override
    {
        if (link && !ended())
            stop();
    }

    // The loopback server, whose password only the password file holds.
    std::string address(const std::string& name, const std::string& more = "") const
    {
        return "host=" + environment("PGHOST") + " port=" + environment("PGPORT") +
               " dbname=" + name + " user=orvisto " + more;
    }

    // The station, keeping its checks through the server link to `target`.
    void start_linked(const std::string& target)
    {
        link = std::make_unique<server_results>(target, local, quick());
        results = link.get();
        start();
    }

    // Plugs `count` more frames, each at a path of its own, and waits until the station has
    // kept their checks.
    void check_frames(int count)
    {
        for (int i = 0; i < count; ++i, ++plugged)
            plug(frame(plugged, "W-" + std::to_string(plugged)));
        ASSERT_TRUE(orvisto_test::eventually(
            [&] {
                return sql(local, "SELECT count(*) FROM checks") == rows{{std::to_string(plugged)}};
            },
            60s));
    }

    bool server_holds(int checks)
    {
        return orvisto_test::eventually(
            [&] { return count_rows(address(database), "checks") == std::to_string(checks); }, 60s,
            50ms);
    }

    std::string database;
    std::string local = folder + "/results.db";
    std::unique_ptr<server_results> link;
    int plugged = 0;
};

TEST_F(windows_server_link, every_check_reaches_the_server_once_through_a_stop_and_start)
{
    start_linked(address(database));
    check_frames(2);
    EXPECT_TRUE(server_holds(2));

    server_command("stop");
    check_frames(3);  // kept while the server is away
    EXPECT_EQ(sql(local, "SELECT sum(sent) FROM checks"), rows{{"2"}});
    server_command("start");
    EXPECT_TRUE(server_holds(5));

    check_frames(1);
    EXPECT_TRUE(server_holds(6));
    EXPECT_EQ(stop(), 0) << err;
    EXPECT_THAT(out, ::testing::Not(::testing::HasSubstr("results wait"))) << out;
    EXPECT_EQ(
        query_server(address(database),
                     "SELECT count(*), count(DISTINCT id), count(DISTINCT serial) FROM checks"),
        std::vector<std::string>{"6|6|6"});
    EXPECT_EQ(sql(local, "SELECT count(*), sum(sent) FROM checks"), (rows{{"6", "6"}}));
}

// Against a server without TLS, an address that requires it sends nothing in the clear.
TEST_F(windows_server_link, tls_required_of_a_server_without_it_sends_nothing)
{
    server_results refused(address(database, "sslmode=require"), local, quick());
    refused.store(make_record("2026-12-01", "M20", velmora::orvisto::station::verdict::ok));
    std::string said;
    EXPECT_TRUE(says(refused, "does not support SSL", said)) << said;
    EXPECT_EQ(refused.finish(), 1);
}

// The server takes logins over TLS only: the checks of a station that requires it arrive,
// over TLS, and one that does not ask for it is refused.
TEST_F(windows_server_link, with_tls_required_the_checks_arrive_over_tls)
{
    start_linked(address(database, "sslmode=require"));
    check_frames(2);
    EXPECT_TRUE(server_holds(2));
    EXPECT_THAT(
        query_server(address("postgres", "sslmode=require"),
                     "SELECT DISTINCT ssl FROM pg_stat_ssl JOIN pg_stat_activity USING (pid)"
                     " WHERE application_name = 'orvisto-check'"),
        ::testing::ElementsAre("t"));
    EXPECT_EQ(stop(), 0) << err;
    EXPECT_THAT(out, ::testing::Not(::testing::HasSubstr("results wait"))) << out;

    server_results plain(address(database, "sslmode=disable"), folder + "/plain.db", quick());
    plain.store(make_record("2026-12-01", "M20", velmora::orvisto::station::verdict::ok));
    std::string said;
    EXPECT_TRUE(says(plain, "no encryption", said)) << said;
}

}  // namespace
}  // namespace stationtest
