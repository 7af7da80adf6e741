#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/frame_description.h"
#include "sim/source.h"
#include "worker/worker.h"

namespace orvisto_soak {

// One worker that lives through many cycles: a frame of its own ids is plugged in, the
// worker connects (and scans, in the scan modes), and the frame is unplugged at the step
// that the cycle's number picks, in the mode it picks; the cycle ends once the worker is
// back to searching.
class lane {
public:
    lane(sim::source& source, std::uint16_t product_id);

    // False when the cycle did not end within a generous bound.
    bool run_cycle(std::size_t number);
    const std::vector<std::chrono::milliseconds>& cycle_times() const { return times; }
    void clear_times() { times.clear(); }

private:
    sim::source& source;
    const sim::frame_description model;
    std::vector<std::chrono::milliseconds> times;
    velmora::orvisto::worker w;  // last: its thread starts once the fields above are ready
};

}  // namespace orvisto_soak
