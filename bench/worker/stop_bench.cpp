// How long closing waits for the worker thread: from the stop request (destruction) to the
// thread's join, with controllers that answer late, never, or drown the link in events.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "sim/presets.h"
#include "sim/source.h"
#include "worker/worker.h"

namespace velmora::orvisto {
namespace {

// Matches the ids of the virtual frame, so that the worker's discovery accepts it.
const std::vector<controller_id> virtual_frames{{0x1209, 0x0001, "virtual frame"}};

// Polls every 5 ms for at most 30 seconds. The last call decides the result, so a condition met
// during the final sleep still counts.
bool wait_until(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

// Tells from the requests the virtual frame has recorded whether the worker has sent this command
// yet.
bool received(const sim::touch_frame& frame, std::uint8_t command)
{
    for (const auto& request : frame.received())
        if (request.command == command)
            return true;
    return false;
}

// `misbehave` sets the fault before the worker starts; `ready` says when to stop it.
void StopToJoin(benchmark::State& state, std::function<void(sim::faults&)> misbehave,
                std::function<bool(const worker&, const sim::touch_frame&)> ready)
{
    for (auto _ : state) {
        sim::scoped_source source;
        auto frame = source.get().add(sim::demo_frame());
        misbehave(frame->fault());
        // Declared after the source, so that on the early return below the worker is destroyed
        // before the source it uses.
        auto w = std::make_unique<worker>(virtual_frames);
        if (!wait_until([&] { return ready(*w, *frame); })) {
            state.SkipWithError("the worker never reached the state to stop in");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // well into the wait
        const auto start = std::chrono::steady_clock::now();
        w.reset();
        // The iteration time is given in seconds, and only the reset lies between the clock
        // readings: set-up, polling and the 100 ms sleep stay out of the result.
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// The fixed count keeps a quick stop from being repeated, with its slow untimed set-up, until
// enough manual time has added up.
BENCHMARK_CAPTURE(
    StopToJoin, silent_while_opened, [](sim::faults& f) { f.silent = true; },
    [](const worker&, const sim::touch_frame& frame) { return received(frame, 16); })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
// A stop that had to sit out the reply would show here as about 2.9 s: the 3 s delay less the 100
// ms slept before timing.
BENCHMARK_CAPTURE(
    StopToJoin, replies_3s_late,
    [](sim::faults& f) { f.reply_delay = std::chrono::milliseconds(3000); },
    [](const worker&, const sim::touch_frame& frame) { return received(frame, 16); })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(
    StopToJoin, event_flood_while_scanning, [](sim::faults& f) { f.event_flood = true; },
    [](const worker&, const sim::touch_frame& frame) { return received(frame, 68); })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
// Sets no fault, which gives the figure to compare the others with.
BENCHMARK_CAPTURE(
    StopToJoin, scanning, [](sim::faults&) {},
    [](const worker& w, const sim::touch_frame&) { return w.frames_per_second() > 0; })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
}  // namespace velmora::orvisto
