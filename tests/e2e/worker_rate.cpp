// Runs inside the test machine and measures how many scan frames a second the worker takes
// from a frame that streams as fast as it is read: through the kernel's hidraw node and the
// uhid bridge, and, for comparison on the same emulated CPU, straight from the frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "sim/linux/uhid_frame.h"
#include "sim/presets.h"
#include "sim/source.h"
#include "tests/e2e/guest.h"
#include "worker/worker.h"

namespace {

using namespace std::chrono_literals;
using velmora::orvisto::worker;

// The rates the worker publishes over its one-second windows, once the first full window
// after the connection is over. Empty when it never counts a frame.
std::vector<unsigned> published_rates(const worker& w)
{
    const auto give_up = std::chrono::steady_clock::now() + 20s;
    while (w.frames_per_second() == 0) {
        if (std::chrono::steady_clock::now() > give_up)
            return {};
        std::this_thread::sleep_for(10ms);
    }
    std::vector<unsigned> rates;
    for (int window = 0; window < 3; ++window) {
        std::this_thread::sleep_for(window == 0 ? 1200ms : 1050ms);
        rates.push_back(w.frames_per_second());
    }
    return rates;
}

bool report(const char* what, const sim::frame_description& described, std::vector<unsigned> rates)
{
    if (rates.empty()) {
        std::printf("worker rate %s, %s: no frames\n", what, described.name.c_str());
        return false;
    }
    std::sort(rates.begin(), rates.end());
    std::printf("worker rate %s, %s (%u x %u LEDs): %u .. %u frames/s\n", what,
                described.name.c_str(), described.x_count, described.y_count, rates.front(),
                rates.back());
    return true;
}

bool through_kernel(sim::frame_description described)
{
    sim::uhid_frame frame(std::make_shared<sim::touch_frame>(described));
    worker w({{e2e::test_vendor, e2e::test_product, "virtual frame"}});
    return report("through hidraw", described, published_rates(w));
}

bool in_process(sim::frame_description described)
{
    sim::scoped_source virtual_devices;
    virtual_devices.get().add(described);
    worker w({{described.vendor_id, described.product_id, "virtual frame"}});
    return report("in process", described, published_rates(w));
}

}  // namespace

int main()
{
    auto demo = sim::demo_frame();
    auto large = sim::large_frame();
    demo.frames_per_second = large.frames_per_second = 0;
    const bool measured = through_kernel(demo) & through_kernel(large) & in_process(demo);
    return measured ? 0 : 1;
}
