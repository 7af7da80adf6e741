/*
 * Measures the analysis of a scan frame by itself and the frame rate of a whole worker, with the
 * heap allocations per frame in both. The replaced global operator new adds to a process-wide
 * count and to a slot of the calling thread. Each benchmark reads the counts before and after its
 * measured stretch and divides the difference by the frames handled. The first works on a frame
 * built here, the second on a simulated controller.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

#include "sim/frame_description.h"
#include "sim/source.h"
#include "worker/analysis.h"
#include "worker/scan_frame.h"
#include "worker/worker.h"

// Counts allocations per thread, in the order the threads first allocate, so that a
// benchmark can show what one frame costs on the worker's own thread.
namespace {
// Threads numbered 64 and up still count in the total, but get no count of their own.
constexpr int counted_threads = 64;
std::atomic<std::uint64_t> allocations{0};
std::atomic<int> threads_seen{0};
std::array<std::atomic<std::uint64_t>, counted_threads> thread_allocations{};
// Stays -1 until the thread's first allocation. The constant initialiser lets operator new read it
// without any set-up that might itself allocate.
thread_local int thread_slot = -1;
}  // namespace

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"  // malloc and free pair up here
// The default new[] forwards here, so arrays count too; over-aligned types use another overload
// and are not counted.
void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (thread_slot < 0)
        thread_slot = threads_seen.fetch_add(1);
    if (thread_slot < counted_threads)
        thread_allocations[thread_slot].fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would pass for exhausted memory, so at least one byte is
    // requested.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
// The compiler may call either form of delete, so both must release with free what came from
// malloc.
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace velmora::orvisto {
namespace {

constexpr std::uint32_t y_leds = 400, x_leds = 600;

fan_layout thousand_leds()
{
    fan_layout layout;
    layout.y_count = y_leds;
    layout.x_count = x_leds;
    layout.fan_size = 7;
    layout.x_offsets = build_offset_table(7, {-1, 1, -1, 1, -1, 1}, true);
    layout.y_offsets = build_offset_table(7, {-2, 2, -2, 2, -2, 2}, true);
    return layout;
}

// Every line lit but those of a few dead LEDs, in plain or run-length form.
std::vector<std::uint8_t> scan_frame(const fan_layout& layout, bool run_length)
{
    // One byte per LED, in which bit p stands for fan position p.
    std::vector<std::uint8_t> masks(layout.led_count());
    for (std::uint32_t led = 0; led < layout.led_count(); ++led) {
        const fan lines = layout.receivers(led);
        // A negative line means that the position has no receiver. With 1000 LEDs the dark ones
        // are 5, 102, 199 and so on up to 975, eleven in all.
        for (std::uint32_t p = 0; p < layout.positions(); ++p)
            if (lines[p] >= 0 && led % 97 != 5)
                masks[led] |= static_cast<std::uint8_t>(1u << p);
    }
    if (run_length)
        masks.insert(masks.end(), {0xFF, 0xFF, 0, 0});
    // Pads with zeros to twice the LED count, so that the decoder gets the same input size in both
    // forms: 2000 bytes for 1000 LEDs.
    masks.resize(2 * layout.led_count());
    return masks;
}

void analyse_frame(benchmark::State& state)
{
    const bool run_length = state.range(0) != 0;
    const auto layout = thousand_leds();
    sensor_analysis analysis;
    analysis.prepare(layout);
    const auto frame = scan_frame(layout, run_length);
    std::vector<std::uint8_t> scratch(layout.led_count());
    std::vector<std::int32_t> masks(layout.led_count());
    std::vector<std::uint32_t> senders, receivers;
    // Room for every LED is set aside here, so that filling the lists need not allocate inside the
    // counted loop.
    senders.reserve(layout.led_count());
    receivers.reserve(layout.led_count());
    // Read after the set-up, whose allocations would otherwise be charged to the frames.
    const auto before = allocations.load();
    for (auto _ : state) {
        decode_scan_frame(frame.data(), static_cast<std::uint32_t>(frame.size()), run_length,
                          scratch.data(), masks.data(), layout.led_count());
        analysis.analyse(masks.data(), senders, receivers);
        benchmark::DoNotOptimize(senders.data());
        benchmark::DoNotOptimize(receivers.data());
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(analyse_frame)->ArgName("run_length")->Arg(0)->Arg(1);

// The whole road of a frame: virtual controller, protocol library, worker thread.
void worker_frames_per_second(benchmark::State& state)
{
    auto d = sim::demo_frame();
    d.y_count = y_leds;
    d.x_count = x_leds;
    d.frames_per_second = 0;
    sim::scoped_source source;
    source.get().add(d);
    // The worker's thread allocates (discovery) before it starts the reader thread.
    const int worker_slot = threads_seen.load();
    // Must directly follow the reading of threads_seen: the worker's thread is expected to take
    // the next free slot, and another new thread allocating first would take it instead.
    worker w({{0x1209, 0x0001, "virtual frame"}});
    w.set_mode(static_cast<std::int32_t>(state.range(0)));
    // A rate above zero shows that frames are flowing, which keeps the allocations of start-up out
    // of the counts.
    while (w.frames_per_second() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::uint64_t all_before = 0, worker_before = 0;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // a full window
        all_before = allocations.load();
        worker_before = thread_allocations[worker_slot].load();
        std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    }
    // Frames are estimated from the rate over the 2.2 s slept since the counts were read: at 100
    // frames/s that is 220 frames, so 440 allocations give 2 per frame.
    const double frames = w.frames_per_second() * 2.2;
    state.counters["frames/s"] = w.frames_per_second();
    state.counters["allocs/frame"] = static_cast<double>(allocations.load() - all_before) / frames;
    state.counters["worker_thread_allocs/frame"] =
        static_cast<double>(thread_allocations[worker_slot].load() - worker_before) / frames;
}
// Real time is used because this thread mostly sleeps, and one iteration because each pass
// overwrites the earlier counts.
BENCHMARK(worker_frames_per_second)->ArgName("mode")->Arg(1)->Arg(2)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace velmora::orvisto
