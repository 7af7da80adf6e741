/*
 * Times putting one message back together from its reports. The stream is built once, before the
 * clock runs, and one Reassembly takes it again in each iteration, so whatever a pass leaves
 * behind meets the first report of the next.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "protocol/framing.h"
#include "protocol/reassembly.h"

namespace zundrel::vendor {
namespace {

// The reports of one message of `fragments` fragments as a controller streams it.
std::vector<Fragment> StreamOf(std::size_t fragments)
{
    std::vector<Fragment> reports(fragments);
    for (std::size_t position = 0; position < fragments; ++position) {
        Fragment& report = reports[position];
        // Filled before the three header bytes are set, since the fill covers the whole report.
        report.fill(static_cast<std::uint8_t>(position));
        const auto index = static_cast<std::uint8_t>(position % 14);
        const bool last = position + 1 == fragments;
        report[0] = 4;
        report[1] = 10;
        // Index in the high four bits, count in the low four: 15 until the last report, which
        // gives its index plus one. Of 20 fragments, position 14 starts again at index 0 (0x0F)
        // and position 19 ends with 0x56.
        report[2] = static_cast<std::uint8_t>(index << 4 | (last ? index + 1 : 15));
    }
    return reports;
}

void ReassemblyReports(benchmark::State& state)
{
    const auto reports = StreamOf(static_cast<std::size_t>(state.range(0)));
    Reassembly reassembly;
    Message message;
    std::size_t messages = 0;
    for (auto _ : state) {
        for (const auto& report : reports)
            messages += reassembly.Add(report.data(), report.size(), message);
        benchmark::DoNotOptimize(message.payload.data());
    }
    // Exactly one completed message is expected from each pass over the reports.
    if (messages != static_cast<std::size_t>(state.iterations()))
        state.SkipWithError("a message was lost");
    state.counters["reports/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * reports.size()), benchmark::Counter::kIsRate);
}
// One-fragment responses, a short event, and a long scan frame streamed with count 15.
BENCHMARK(ReassemblyReports)->Arg(1)->Arg(3)->Arg(20)->Arg(260);

}  // namespace
}  // namespace zundrel::vendor
