#include <benchmark/benchmark.h>

#include <vector>

#include "protocol/channel.h"
#include "protocol/hid_transit.h"
#include "sim/device.h"
#include "sim/presets.h"
#include "sim/source.h"

namespace {

// What the reader thread can take in: reports from the virtual frame reassembled into
// messages, without the hand-over to another thread.
void SimReportsThroughTransit(benchmark::State& state)
{
    sim::frame_description description = sim::demo_frame();
    description.frames_per_second = 0;
    sim::device device(std::make_shared<sim::touch_frame>(description));
    device.open(HID::device_type::access_read | HID::device_type::access_write);
    zundrel::vendor::hid::Transit transit(&device);
    zundrel::vendor::Message message;
    std::int64_t reports = 0;
    for (auto _ : state) {
        if (!transit.Receive(message)) {
            state.SkipWithError("the virtual frame stopped");
            break;
        }
        reports += static_cast<std::int64_t>(message.payload.size() / 59);
    }
    state.counters["reports/s"] =
        benchmark::Counter(static_cast<double>(reports), benchmark::Counter::kIsRate);
}
BENCHMARK(SimReportsThroughTransit)->UseRealTime();

// Scan frames from a virtual frame that makes one whenever the host reads, through the
// reader thread and the event queue to ChannelReadEvent. The reader outruns the caller, so
// this counts hand-overs between the two threads, one wake-up each.
void ScanFrameEvents(benchmark::State& state, sim::frame_description description)
{
    description.frames_per_second = 0;
    sim::scoped_source source;
    source.get().add(description);
    Channel* channel = ChannelOpen(description.path.c_str());
    if (!channel) {
        state.SkipWithError("the virtual frame did not open");
        return;
    }
    std::vector<std::uint8_t> frame(16384);
    std::int64_t events = 0, reports = 0;
    for (auto _ : state) {
        const std::int32_t length =
            ChannelReadEvent(channel, 10, frame.data(), static_cast<std::uint32_t>(frame.size()));
        if (length > 0) {
            ++events;
            reports += length / 59;
        }
    }
    ChannelClose(channel);
    state.counters["events/s"] =
        benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
    state.counters["reports/s"] =
        benchmark::Counter(static_cast<double>(reports), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(ScanFrameEvents, demo, sim::demo_frame())->UseRealTime();
BENCHMARK_CAPTURE(ScanFrameEvents, large, sim::large_frame())->UseRealTime();

// The oldest protocol level sends plain frames: 320 LEDs make a streamed six-fragment event.
sim::frame_description PlainLargeFrame()
{
    sim::frame_description description = sim::level43_frame();
    description.x_count = 200;
    description.y_count = 120;
    return description;
}
BENCHMARK_CAPTURE(ScanFrameEvents, plain_large, PlainLargeFrame())->UseRealTime();

}  // namespace
