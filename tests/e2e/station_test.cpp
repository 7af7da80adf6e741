// Runs inside the test machine: the station finds frames as the kernel makes their hidraw
// nodes, checks each once, takes the serial the kernel gives (HID_UNIQ), and checks the next
// frame swapped in at once at the same node.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <sstream>
#include <thread>

#include "sim/linux/uhid_frame.h"
#include "sim/presets.h"
#include "station/station.h"
#include "tests/station/memory_store.h"

namespace {

using namespace velmora::orvisto::station;
using testing::HasSubstr;

std::unique_ptr<sim::uhid_frame> plug(const std::string& serial)
{
    sim::frame_description described = sim::demo_frame();
    described.serial = serial;
    return std::make_unique<sim::uhid_frame>(std::make_shared<sim::touch_frame>(described));
}

TEST(station_through_hidraw, plug_check_unplug_next)
{
    station_settings settings;
    settings.check.table = {{0x1209, 0x0001, "Virtual frame"}};
    settings.check.limits = {20, 20};
    settings.check.station_name = "guest";
    settings.check.recordings = "/tmp/station-recordings";
    std::filesystem::create_directories(settings.check.recordings);
    stationtest::memory_store store;
    std::istringstream no_lines;
    stream_input no_input(no_lines);
    std::ostringstream out, err;
    std::atomic<bool> stopping{false};
    int status = -1;
    std::thread station([&] {
        status = run_station(settings, store, no_input, out, err, [&] { return stopping.load(); });
    });

    auto plugged = plug("F55-GUEST-1");
    const bool first = store.wait_for(1);
    // At once: the kernel gives the next frame the same node, and the station tells the two
    // apart by their HID devices.
    plugged.reset();
    plugged = plug("");
    const bool second = first && store.wait_for(2);
    stopping = true;
    station.join();
    ASSERT_TRUE(second) << out.str() << err.str();

    EXPECT_EQ(status, 0) << err.str();
    const auto kept = store.records();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].identity.serial, "F55-GUEST-1");
    EXPECT_EQ(kept[1].identity.serial, "");
    EXPECT_EQ(kept[1].result.path, kept[0].result.path) << "the kernel reused the node";
    for (const check_record& r : kept) {
        EXPECT_EQ(r.outcome, verdict::ng);
        EXPECT_THAT(r.result.path, testing::StartsWith("/dev/hidraw"));
        EXPECT_EQ(r.result.frames, 20u);
        EXPECT_TRUE(std::filesystem::exists(r.recording_file)) << r.recording_file;
    }
    EXPECT_THAT(out.str(), HasSubstr("checked 2, OK 0, NG 2, interrupted 0"));
}

}  // namespace
