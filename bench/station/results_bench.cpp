// The station's results: checks kept per second in the station's SQLite file (a server
// behind it changes nothing: its sender works apart), and how long a backlog of waiting
// checks takes to reach a PostgreSQL server (only when tests/station/pg_server runs this
// with one: the ctest bench_results_server). Each check an NG frame with three bad LEDs.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "../../tests/station/results_fixture.h"
#include "station/check_id.h"
#include "station/result_store.h"
#include "station/results/server_results.h"
#include "station/results/sqlite_results.h"

namespace {

using namespace velmora::orvisto::station;

check_record a_check()
{
    return testing::make_record("2026-12-01", "M20", verdict::ng, {"X3s", "Y5r", "X7s~"});
}

std::string server_target()
{
    const char* dir = std::getenv("ORVISTO_PG_DIR");
    return dir ? std::string("postgresql://orvisto@/postgres?host=") + dir : "";
}

void store_checks(benchmark::State& state, const std::string& target)
{
    testing::scratch_folder folder;
    const std::string local = folder.file("results.db");
    const auto store = open_results(target.empty() ? local : target, local);
    check_record check = a_check();
    for (auto _ : state) {
        check.id = new_check_id(check.time);
        store->store(check);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_store_sqlite(benchmark::State& state)
{
    store_checks(state, "");
}
BENCHMARK(BM_store_sqlite)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_store_server(benchmark::State& state)
{
    if (server_target().empty()) {
        state.SkipWithError("runs under tests/station/pg_server");
        return;
    }
    store_checks(state, server_target());
}
BENCHMARK(BM_store_server)->Unit(benchmark::kMillisecond)->UseRealTime();

long on_server(const std::string& statement)
{
    PGconn* conn = PQconnectdb(server_target().c_str());
    PGresult* result = PQexec(conn, statement.c_str());
    const long value = PQntuples(result) == 1 ? std::atol(PQgetvalue(result, 0, 0)) : -1;
    PQclear(result);
    PQfinish(conn);
    return value;
}

// A line whose server was away: `range` checks wait in the local file, and the time is
// from the start of the station to the server holding them all.
void BM_backlog_to_server(benchmark::State& state)
{
    if (server_target().empty()) {
        state.SkipWithError("runs under tests/station/pg_server");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        testing::scratch_folder folder;
        const std::string local = folder.file("results.db");
        {
            sqlite_results waiting(local);
            for (long i = 0; i < state.range(0); ++i)
                waiting.store(a_check());
        }
        const long before = on_server("SELECT count(*) FROM checks");
        state.ResumeTiming();
        server_results store(server_target(), local);
        while (on_server("SELECT count(*) FROM checks") < before + state.range(0))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_backlog_to_server)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
