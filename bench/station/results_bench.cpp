// Checks stored per second: into the station's SQLite file, and through it into a
// PostgreSQL server (only when tests/station/pg_server runs this with one: the ctest
// bench_results_server). Each check an NG frame with three bad LEDs, as one store() each.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "../../tests/station/results_fixture.h"
#include "station/result_store.h"

namespace {

using namespace velmora::orvisto::station;

void store_checks(benchmark::State& state, const std::string& target)
{
    testing::scratch_folder folder;
    const std::string local = folder.file("results.db");
    const auto store = open_results(target.empty() ? local : target, local);
    const check_record check =
        testing::make_record("2026-12-01", "M20", verdict::ng, {"X3s", "Y5r", "X7s~"});
    for (auto _ : state)
        store->store(check);
    state.SetItemsProcessed(state.iterations());
}

void BM_store_sqlite(benchmark::State& state)
{
    store_checks(state, "");
}
BENCHMARK(BM_store_sqlite)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_store_server(benchmark::State& state)
{
    const char* dir = std::getenv("ORVISTO_PG_DIR");
    if (!dir) {
        state.SkipWithError("runs under tests/station/pg_server");
        return;
    }
    store_checks(state, std::string("postgresql://orvisto@/postgres?host=") + dir);
}
BENCHMARK(BM_store_server)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
