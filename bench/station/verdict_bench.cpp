// The station with a server behind it, from a virtual frame's plug-in to its kept verdict,
// and from a stop request to the station's end: with a healthy server, with a server address
// that drops every packet (under tests/station/dead_address), and with 10,000 checks waiting
// to be sent. Run by the ctest bench_station_verdict under tests/station/pg_server.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

#include "../../tests/station/results_fixture.h"
#include "sim/presets.h"
#include "sim/source.h"
#include "station/results/server_results.h"
#include "station/results/sqlite_results.h"
#include "station/station.h"
#include "tests/support/test_folder.h"

namespace {

using clock_type = std::chrono::steady_clock;
using namespace velmora::orvisto::station;

// Notes when each record is kept.
class timed_store : public result_store {
public:
    explicit timed_store(result_store& inner) : inner(inner) {}
    void store(const check_record& record) override
    {
        // The time is set before the count rises, so a waiter that sees the new count finds a time
        // already stored for that record. A store that throws counts nothing.
        inner.store(record);
        kept_at = clock_type::now();
        ++kept;
    }
    std::int64_t finish() override { return inner.finish(); }
    result_store& inner;
    std::atomic<int> kept{0};
    std::atomic<clock_type::time_point> kept_at{};
};

// Sorts its own copy, so the caller's values keep their order. An even count gives the upper of
// the two middle values: of ten, the sixth smallest. Empty input gives -1.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

void measure(const char* name, const std::string& target, int backlog)
{
    constexpr int rounds = 10;
    const std::string folder = orvisto_test::new_test_folder("orvisto-verdict-bench");
    orvisto_test::hold_locks_in(folder);
    const std::string local = folder + "/results.db";
    {
        // The backlog goes in through a store of its own, which this scope closes before the
        // server's results are opened on the same file.
        sqlite_results waiting(local);
        for (int i = 0; i < backlog; ++i)
            waiting.store(testing::make_record("2026-12-01", "M20", verdict::ng, {"X3s"}, "bench"));
    }
    sim::scoped_source source;
    station_settings settings;
    settings.check.table = {{0x1209, 0x0001, "Virtual frame"}};
    settings.check.limits = {20, 50};
    settings.check.station_name = "bench";
    settings.check.recordings = folder + "/recordings";
    std::filesystem::create_directories(settings.check.recordings);
    server_results results(target, local);
    timed_store store(results);
    std::istringstream no_lines;
    stream_input no_input(no_lines);
    std::ostringstream out, err;
    std::atomic<bool> stopping{false};
    // The thread works on references to this function's locals, so it has to be joined before they
    // go. The loop below leaves by break, not by return, and so still reaches the join.
    std::thread station(
        [&] { run_station(settings, store, no_input, out, err, [&] { return stopping.load(); }); });

    std::vector<double> ms;
    for (int round = 0; round < rounds; ++round) {
        sim::frame_description d = sim::demo_frame();
        d.path = "sim:bench" + std::to_string(round);
        const auto start = clock_type::now();
        const auto frame = source.get().add(d);
        // One record is awaited per round, and the count runs on across rounds: round 0 waits for
        // 1, round 3 for 4.
        while (store.kept.load() <= round && clock_type::now() - start < std::chrono::seconds(30))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // A round that timed out ends the loop, since its record, if it came late, would be taken
        // for the next round's. The rounds timed so far are still printed, as "7 of 10" for
        // instance.
        if (store.kept.load() <= round)
            break;
        // Uses the store's own time of keeping, so the 1 ms sleeps of the wait add nothing to the
        // figure.
        ms.push_back(
            std::chrono::duration<double, std::milli>(store.kept_at.load() - start).count());
        frame->unplug();
    }
    // The stop time runs until run_station has returned and the thread is joined; destroying the
    // server results comes later, at the end of this function, and is not in it.
    const auto stop_asked = clock_type::now();
    stopping = true;
    station.join();
    const double stop_ms =
        std::chrono::duration<double, std::milli>(clock_type::now() - stop_asked).count();
    std::printf(
        "%-34s plug-in to kept verdict: median %.0f ms, max %.0f ms (%zu of %d); stop %.0f ms\n",
        name, median(ms), ms.empty() ? -1 : *std::max_element(ms.begin(), ms.end()), ms.size(),
        rounds, stop_ms);
    std::filesystem::remove_all(folder);
}

}  // namespace

// Without ORVISTO_PG_DIR nothing is measured and the exit status is 1. The address that never
// answers is measured only when ORVISTO_DEAD_ADDRESS is set.
int main()
{
    const char* dir = std::getenv("ORVISTO_PG_DIR");
    if (!dir) {
        std::puts("runs under tests/station/pg_server");
        return 1;
    }
    const std::string healthy = std::string("postgresql://orvisto@/postgres?host=") + dir;
    measure("a healthy server", healthy, 0);
    measure("10,000 checks waiting to be sent", healthy, 10000);
    if (const char* dead = std::getenv("ORVISTO_DEAD_ADDRESS"))
        measure("a server address that never answers",
                std::string("host=") + dead + " dbname=postgres user=orvisto", 0);
    return 0;
}
