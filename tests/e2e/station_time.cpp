// Runs inside the test machine and measures the station from a frame's plug-in (its uhid
// device made) to its printed verdict, for a 100 frames/s controller with 50 frames
// analysed, 20 times through the kernel's hidraw node.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

#include "sim/linux/uhid_frame.h"
#include "sim/presets.h"
#include "station/station.h"

namespace {

using clock_type = std::chrono::steady_clock;
using namespace velmora::orvisto::station;

// Notes when each record arrives: the station keeps a frame's record just before it prints
// its line.
class timed_store : public result_store {
public:
    void store(const check_record&) override
    {
        stored_at = clock_type::now();
        ++stored;
    }
    std::atomic<int> stored{0};
    std::atomic<clock_type::time_point> stored_at{};
};

}  // namespace

int main()
{
    constexpr int rounds = 20;
    station_settings settings;
    settings.check.table = {{0x1209, 0x0001, "Virtual frame"}};
    settings.check.limits = {20, 50};
    settings.check.station_name = "bench";
    settings.check.recordings = "/tmp/station-bench";
    std::filesystem::create_directories(settings.check.recordings);
    timed_store store;
    std::istringstream no_lines;
    stream_input no_input(no_lines);
    std::ostringstream out, err;
    std::atomic<bool> stopping{false};
    std::thread station(
        [&] { run_station(settings, store, no_input, out, err, [&] { return stopping.load(); }); });

    std::vector<double> ms;
    for (int round = 0; round < rounds; ++round) {
        const auto start = clock_type::now();
        auto plugged = std::make_unique<sim::uhid_frame>(
            std::make_shared<sim::touch_frame>(sim::demo_frame()));
        while (store.stored.load() <= round && clock_type::now() - start < std::chrono::seconds(20))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (store.stored.load() <= round)
            break;
        ms.push_back(
            std::chrono::duration<double, std::milli>(store.stored_at.load() - start).count());
        plugged.reset();
        // The station notices the unplug before the next frame takes the same node.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    stopping = true;
    station.join();
    if (ms.size() != rounds) {
        std::printf("station time: %zu of %d frames got a verdict\n%s", ms.size(), rounds,
                    err.str().c_str());
        return 1;
    }
    std::sort(ms.begin(), ms.end());
    std::printf(
        "station time through hidraw, demo frame at 100 frames/s, 50 frames: plug-in to "
        "printed verdict median %.0f ms, worst %.0f ms of %d\n",
        ms[rounds / 2], ms.back(), rounds);
    return 0;
}
