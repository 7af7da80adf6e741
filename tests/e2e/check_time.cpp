// Runs inside the test machine and measures how long orvisto-check takes from the frame
// appearing to its verdict with 50 scan frames analysed: through the kernel's hidraw node
// and the uhid bridge, and, for comparison on the same emulated CPU, straight from the frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "check/check.h"
#include "sim/linux/uhid_frame.h"
#include "sim/presets.h"
#include "sim/source.h"
#include "tests/e2e/guest.h"
#include "worker/discovery.h"

namespace {

using clock_type = std::chrono::steady_clock;
using namespace velmora::orvisto;

const char* const table_file = "/tmp/check-controllers.txt";

double ms_since(clock_type::time_point start)
{
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

// Fifty frames end the run, with 60 s as the limit. An NG verdict counts as a valid measurement,
// since the demo frame has bad LEDs; only status_failed means that there was no verdict.
int run_check()
{
    std::ostringstream out, err;
    const int status =
        check::run({"--table", table_file, "--frames", "50", "--seconds", "60"}, out, err, {});
    if (status == check::status_failed)
        std::printf("  check failed: %s", err.str().c_str());
    return status;
}

// Both are milliseconds from the start of plugging, so verdict includes listed.
struct timing {
    double listed = 0, verdict = 0;
};

// Plugs the frame, waits for it to be listed, then checks it.
std::optional<timing> time_once(const std::function<std::shared_ptr<void>()>& plug)
{
    const auto start = clock_type::now();
    // Holding the pointer keeps the frame plugged until this function returns. A shared_ptr to
    // void still destroys the object as its real type, which unplugs the frame before the next
    // round.
    const auto plugged = plug();
    // The search repeats without a pause, so no sleep interval is added to the measured time.
    // After 10 s the round is given up.
    while (find_controller_paths({{e2e::test_vendor, e2e::test_product, ""}}).empty())
        if (ms_since(start) > 10000)
            return std::nullopt;
    const double listed = ms_since(start);
    if (run_check() == check::status_failed)
        return std::nullopt;
    return timing{listed, ms_since(start)};
}

std::string spread(std::vector<double> values)
{
    // The values must not be empty. Sorting works on the function's own copy, and the five values
    // 40, 10, 30, 20, 50 give "30 ms (10 .. 50)".
    std::sort(values.begin(), values.end());
    char text[64];
    std::snprintf(text, sizeof text, "%.0f ms (%.0f .. %.0f)", values[values.size() / 2],
                  values.front(), values.back());
    return text;
}

// Five rounds; the median with the lowest and highest.
bool measure(const char* how, const sim::frame_description& described,
             const std::function<std::shared_ptr<void>()>& plug)
{
    std::vector<double> listed, verdict, after_listing;
    for (int round = 0; round < 5; ++round) {
        const auto once = time_once(plug);
        if (!once) {
            std::printf("check time %s, %s: no verdict\n", how, described.name.c_str());
            return false;
        }
        listed.push_back(once->listed);
        verdict.push_back(once->verdict);
        // The difference is taken within each round, so its median can differ from the difference
        // of the two printed medians.
        after_listing.push_back(once->verdict - once->listed);
    }
    std::printf(
        "check time %s, %s (%u x %u LEDs, %s), 50 frames: listed after %s, verdict "
        "after %s, %s of it from the listing\n",
        how, described.name.c_str(), described.x_count, described.y_count,
        described.frames_per_second > 0 ? "100 frames/s" : "unpaced", spread(listed).c_str(),
        spread(verdict).c_str(), spread(after_listing).c_str());
    return true;
}

bool through_kernel(const sim::frame_description& described)
{
    return measure("through hidraw", described, [&] {
        return std::make_shared<sim::uhid_frame>(std::make_shared<sim::touch_frame>(described));
    });
}

bool in_process(const sim::frame_description& described)
{
    return measure("in process", described, [&] {
        auto source = std::make_shared<sim::scoped_source>();
        // The source itself is returned as the plugged object, so the frame added to it lasts as
        // long as time_once holds it.
        source->get().add(described);
        return source;
    });
}

}  // namespace

int main()
{
    // Written once, before any measurement, because run_check only passes the path on.
    std::ofstream(table_file) << "0x1209 0x0001 Virtual frame\n";
    auto demo = sim::demo_frame();
    auto unpaced = demo;
    unpaced.frames_per_second = 0;
    auto large = sim::large_frame();
    large.frames_per_second = 0;
    // The single & evaluates every operand, so one failed measurement does not keep the others
    // from running, as && would.
    const bool measured = through_kernel(demo) & through_kernel(unpaced) & through_kernel(large) &
                          in_process(demo) & in_process(unpaced) & in_process(large);
    return measured ? 0 : 1;
}
