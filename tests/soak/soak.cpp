// A thousand connect, scan and unplug cycles (or as many as the first argument says)
// against virtual frames, several workers at once. Threads and descriptors must come back
// to where they were after a warm-up, and resident memory within a small tolerance: freed
// memory stays with the allocator, in arenas that threads which come and go leave behind.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "sim/source.h"
#include "tests/soak/lane.h"
#include "tests/soak/process_usage.h"

namespace {

using namespace std::chrono_literals;
using orvisto_soak::lane;
using orvisto_soak::measure_process;
using orvisto_soak::process_usage;

constexpr std::size_t lane_count = 10;
constexpr std::size_t warm_up_cycles = 100;
// A thousand cycles leave a hundred or two KiB with the allocator; a leak of one KiB a
// cycle goes beyond it.
constexpr std::size_t memory_tolerance_kib = 1024;

// Cycles [first, first + count) spread over the lanes, all lanes at once; false when a
// cycle did not end as planned.
bool run_cycles(std::vector<std::unique_ptr<lane>>& lanes, std::size_t first, std::size_t count)
{
    std::atomic<bool> all_ended{true};
    std::vector<std::thread> drivers;
    for (std::size_t k = 0; k < lanes.size(); ++k)
        drivers.emplace_back([&, k] {
            for (std::size_t n = first + k; n < first + count; n += lanes.size())
                if (!lanes[k]->run_cycle(n)) {
                    std::fprintf(stderr, "cycle %zu did not end as planned\n", n);
                    all_ended = false;
                }
        });
    for (auto& driver : drivers)
        driver.join();
    return all_ended;
}

// A connection's reader thread ends as its channel closes, a moment after the worker
// has let it go.
process_usage settled(std::size_t threads)
{
    const auto end = std::chrono::steady_clock::now() + 20s;
    process_usage now = measure_process();
    while (now.threads != threads && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(10ms);
        now = measure_process();
    }
    return now;
}

std::chrono::milliseconds percentile(std::vector<std::chrono::milliseconds> times, double p)
{
    std::sort(times.begin(), times.end());
    return times[static_cast<std::size_t>(p * static_cast<double>(times.size() - 1))];
}

}  // namespace

int main(int argc, char** argv)
{
    const std::size_t cycles = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000;
    if (cycles == 0) {
        std::fprintf(stderr, "usage: %s [cycles]\n", argv[0]);
        return 2;
    }
    const process_usage at_start = measure_process();
    process_usage before, after;
    std::vector<std::chrono::milliseconds> times;
    bool all_ended = true;
    std::chrono::duration<double> took{};
    {
        sim::scoped_source source;
        std::vector<std::unique_ptr<lane>> lanes;
        for (std::size_t k = 0; k < lane_count; ++k)
            lanes.push_back(std::make_unique<lane>(source.get(), 0x3000 + k));
        const std::size_t idle_threads = at_start.threads + lane_count;

        all_ended = run_cycles(lanes, 0, warm_up_cycles);
        before = settled(idle_threads);
        for (const auto& l : lanes)
            l->clear_times();
        const auto start = std::chrono::steady_clock::now();
        all_ended = run_cycles(lanes, warm_up_cycles, cycles) && all_ended;
        took = std::chrono::steady_clock::now() - start;
        after = settled(idle_threads);
        for (const auto& l : lanes)
            times.insert(times.end(), l->cycle_times().begin(), l->cycle_times().end());
    }
    const process_usage at_end = settled(at_start.threads);

    std::printf("%zu cycles in %zu lanes at once, after %zu to warm up: %.1f s\n", cycles,
                lane_count, warm_up_cycles, took.count());
    std::printf("cycle time: median %lld ms, max %lld ms\n",
                static_cast<long long>(percentile(times, 0.5).count()),
                static_cast<long long>(percentile(times, 1.0).count()));
    std::printf("threads: %zu before, %zu after (%zu at start, %zu at the end)\n", before.threads,
                after.threads, at_start.threads, at_end.threads);
    std::printf("descriptors: %zu before, %zu after (%zu at start, %zu at the end)\n",
                before.descriptors, after.descriptors, at_start.descriptors, at_end.descriptors);
    std::printf(
        "resident memory: %zu KiB before, %zu KiB after (%+lld KiB; tolerance %zu KiB)\n",
        before.resident_kib, after.resident_kib,
        static_cast<long long>(after.resident_kib) - static_cast<long long>(before.resident_kib),
        memory_tolerance_kib);

    const bool held = after.threads == before.threads && at_end.threads == at_start.threads &&
                      after.descriptors == before.descriptors &&
                      at_end.descriptors == at_start.descriptors &&
                      after.resident_kib <= before.resident_kib + memory_tolerance_kib;
    std::printf("%s\n", all_ended && held ? "OK" : "FAILED");
    return all_ended && held ? 0 : 1;
}
