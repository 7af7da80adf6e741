// The station killed at any moment (tests/station/pg_server runs this with a server): a run
// of virtual frames, one after another, with SIGKILL at random moments, inside a check, the
// local commit and the send among them. After every restart each line the station printed is
// a check in its local file, and at the end the server holds exactly the local checks.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "results_fixture.h"
#include "sim/presets.h"
#include "sim/source.h"
#include "station/results/server_results.h"
#include "station/station.h"
#include "station/stop_signal.h"
#include "tests/support/eventually.h"
#include "tests/support/test_folder.h"

namespace velmora::orvisto::station {
namespace {

using testing::scratch_folder;
using testing::sql;

const char* const server_dir = std::getenv("ORVISTO_PG_DIR");

std::string target()
{
    return std::string("postgresql://orvisto@/postgres?host=") + server_dir;
}

std::set<std::string> ids_on_server()
{
    PGconn* conn = PQconnectdb(target().c_str());
    PGresult* result = PQexec(conn, "SELECT id FROM checks WHERE station = 'killed'");
    std::set<std::string> ids;
    for (int r = 0; r < PQntuples(result); ++r)
        ids.insert(PQgetvalue(result, r, 0));
    PQclear(result);
    PQfinish(conn);
    return ids;
}

// Passes each record on, then says that it is kept: the plug-in side of the test then
// takes the frame away and plugs the next.
class announcing_store : public result_store {
public:
    announcing_store(result_store& inner, std::function<void(const check_record&)> kept)
        : inner(inner),
          kept(std::move(kept))
    {
    }
    void store(const check_record& record) override
    {
        inner.store(record);
        kept(record);
    }
    std::vector<std::string> take_notices() override { return inner.take_notices(); }
    std::int64_t finish() override { return inner.finish(); }

private:
    result_store& inner;
    std::function<void(const check_record&)> kept;
};

// The station of one run, in the forked child: frames K<first>, K<first+1>, ... one after
// another until it is killed, or stopped by SIGTERM. Never returns.
[[noreturn]] void station_child(const std::string& folder, int first, int out_fd)
{
    orvisto_test::hold_locks_in(folder);
    sim::scoped_source source;
    station_settings settings;
    settings.check.table = {{0x1209, 0x0001, "Virtual frame"}};
    settings.check.limits = {10, 5};
    settings.check.station_name = "killed";
    settings.check.recordings = folder + "/recordings";
    std::filesystem::create_directories(settings.check.recordings);

    std::mutex lock;
    std::condition_variable changed;
    std::string last_kept;
    sender_settings quick;
    quick.first_retry = std::chrono::milliseconds(50);
    server_results results(target(), folder + "/results.db", quick);
    announcing_store store(results, [&](const check_record& r) {
        const std::lock_guard<std::mutex> hold(lock);
        last_kept = r.identity.serial;
        changed.notify_all();
    });
    std::thread plugger([&] {
        for (int n = first;; ++n) {
            sim::frame_description d = n % 3 ? sim::healthy_frame() : sim::demo_frame();
            d.path = "sim:k" + std::to_string(n);
            d.serial = "K" + std::to_string(n);
            const auto frame = source.get().add(d);
            std::unique_lock<std::mutex> hold(lock);
            if (!changed.wait_for(hold, std::chrono::seconds(60),
                                  [&] { return last_kept == d.serial; }))
                std::_Exit(3);
            frame->unplug();
        }
    });
    plugger.detach();
    struct fd_buffer : std::stringbuf {
        explicit fd_buffer(int fd) : fd(fd) {}
        int sync() override
        {
            const std::string text = str();
            str("");
            return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0
                                                                                              : -1;
        }
        int fd;
    } buffer(out_fd);
    std::ostream lines(&buffer);
    std::istringstream no_lines;
    stream_input no_input(no_lines);
    const stop_signal stop;
    const int status = run_station(settings, store, no_input, lines, std::cerr,
                                   [&stop] { return stop.requested(); });
    lines.flush();
    std::_Exit(status);
}

struct child_run {
    pid_t pid = -1;
    int out = -1;
};

child_run start_child(const std::string& folder, int first)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ends[0]);
        station_child(folder, first, ends[1]);
    }
    ::close(ends[1]);
    return {pid, ends[0]};
}

// Reads the child's lines until `until` passes, the child ends, or (with `first_only`) a
// line has come; the serials printed.
std::vector<std::string> printed(const child_run& child,
                                 std::chrono::steady_clock::time_point until, std::string& partial,
                                 bool first_only = false)
{
    static const std::regex serial("serial (K[0-9]+)");
    std::vector<std::string> serials;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        pollfd fd{child.out, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buffer[4096];
        const ssize_t got = ::read(child.out, buffer, sizeof buffer);
        if (got <= 0)
            break;
        partial.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = partial.find('\n')) != std::string::npos;) {
            std::smatch found;
            const std::string line = partial.substr(0, end);
            if (std::regex_search(line, found, serial))
                serials.push_back(found[1]);
            partial.erase(0, end + 1);
        }
        if (first_only && !serials.empty())
            break;
    }
    return serials;
}

TEST(StationKilled, EveryPrintedVerdictIsKeptOnceAndReachesTheServerOnce)
{
    if (!server_dir)
        GTEST_SKIP() << "runs under tests/station/pg_server";
    scratch_folder folder;
    const std::string local = folder.file("results.db");
    std::mt19937 random{std::random_device{}()};
    std::map<std::string, int> lines;  // serial: lines printed for it
    int next = 0, kills = 0;
    while (kills < 50 || static_cast<int>(lines.size()) < 200) {
        const child_run child = start_child(folder.path, next);
        ASSERT_GT(child.pid, 0);
        std::string partial;
        // Every other kill the moment a line appears: what the station does right after it
        // prints (its commit, were it to come after) is cut short there.
        const bool at_a_line = kills % 2 == 1;
        const auto moment = std::chrono::milliseconds(
            at_a_line ? 3000 : std::uniform_int_distribution<int>(0, 600)(random));
        const auto serials =
            printed(child, std::chrono::steady_clock::now() + moment, partial, at_a_line);
        ::kill(child.pid, SIGKILL);
        int status = 0;
        ::waitpid(child.pid, &status, 0);
        ::close(child.out);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the station ended by itself: " << status;
        ++kills;
        for (const auto& s : serials) {
            ++lines[s];
            next = std::max(next, std::stoi(s.substr(1)) + 1);
        }
        // A kill before the first station made its tables leaves none to read, and no line.
        if (sql(local, "SELECT name FROM sqlite_master WHERE name = 'checks'").empty()) {
            ASSERT_TRUE(lines.empty());
            continue;
        }
        std::map<std::string, int> kept;
        for (const auto& row : sql(local, "SELECT serial, count(*) FROM checks GROUP BY serial"))
            kept[row[0]] = std::stoi(row[1]);
        for (const auto& [s, count] : lines)
            ASSERT_GE(kept[s], count) << s << " was printed and not kept";
    }
    // A last run, stopped as a service is, which lets its checks under way finish.
    const child_run last = start_child(folder.path, next);
    std::string partial;
    printed(last, std::chrono::steady_clock::now() + std::chrono::seconds(2), partial);
    ::kill(last.pid, SIGTERM);
    int status = 0;
    ::waitpid(last.pid, &status, 0);
    ::close(last.out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // And the next start sends whatever the kills left waiting.
    {
        server_results flush(target(), local);
        EXPECT_TRUE(orvisto_test::eventually(
            [&] { return sql(local, "SELECT count(*) FROM checks WHERE sent = 0")[0][0] == "0"; },
            std::chrono::seconds(60), std::chrono::milliseconds(100)));
    }

    std::set<std::string> local_ids;
    for (const auto& row : sql(local, "SELECT id FROM checks"))
        local_ids.insert(row[0]);
    EXPECT_EQ(ids_on_server(), local_ids);
    EXPECT_EQ(sql(local, "SELECT count(*) FROM checks WHERE sent = 0")[0][0], "0");
    std::cout << kills << " kills, " << lines.size() << " frames printed, " << local_ids.size()
              << " checks kept\n";
}

}  // namespace
}  // namespace velmora::orvisto::station
