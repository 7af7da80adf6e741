// The station's flow against virtual frames: plugged one after another and several at once,
// unplugged mid-check, without a serial, with barcodes, and a store that fails.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "sim/presets.h"
#include "tests/station/station_fixture.h"
#include "tests/support/eventually.h"
#include "tests/support/std_regex.h"

namespace stationtest {
namespace {

using namespace velmora::orvisto::station;
using std::chrono::seconds;
using testing::HasSubstr;

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

double seconds_between(std::chrono::system_clock::time_point a,
                       std::chrono::system_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// A frame is checked once while it stays; unplugged, its path is checked anew. NG frames keep
// their recording, OK frames none.
TEST_F(station_test, checks_frames_one_after_another_each_once_until_unplugged)
{
    start();
    const auto first = plug(frame(0, "F55-0001"));
    ASSERT_TRUE(store.wait_for(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(store.records().size(), 1u) << "checked again while still plugged";

    first->unplug();
    sim::frame_description healthy = sim::healthy_frame();
    healthy.path = "sim:frame1";
    plug(healthy);
    ASSERT_TRUE(store.wait_for(2));
    std::this_thread::sleep_for(seconds(1));
    plug(frame(0, "F55-0002"));  // the first frame's path again, another frame
    ASSERT_TRUE(store.wait_for(3));
    EXPECT_EQ(stop(), 0) << err;

    const auto kept = store.records();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].identity.serial, "F55-0001");
    EXPECT_EQ(kept[0].outcome, verdict::ng);
    EXPECT_EQ(kept[1].identity.serial, "");
    EXPECT_EQ(kept[1].outcome, verdict::ok);
    EXPECT_EQ(kept[2].identity.serial, "F55-0002");
    for (const check_record& r : kept) {
        EXPECT_EQ(r.station_name, "line-1");
        EXPECT_EQ(r.identity.vendor_id, 0x1209);
        EXPECT_EQ(r.identity.product_id, 0x0001);
        EXPECT_EQ(r.identity.model, "Virtual frame");
        EXPECT_EQ(r.result.frames, 20u);
        EXPECT_EQ(r.result.info.x_count, 48u);
        EXPECT_EQ(r.recording_file.empty(), r.outcome == verdict::ok);
        if (!r.recording_file.empty()) {
            EXPECT_TRUE(std::filesystem::exists(r.recording_file)) << r.recording_file;
            EXPECT_EQ(std::filesystem::path(r.recording_file).parent_path(),
                      settings.check.recordings);
        }
    }
    EXPECT_EQ(kept[0].identity.firmware_version, (velmora::orvisto::version{1, 4, 2, 7}));
    EXPECT_EQ(kept[0].findings.dead_senders.x, std::vector<std::uint32_t>{19});
    EXPECT_EQ(recordings().size(), 2u);

    const auto lines = lines_of(out);
    ASSERT_EQ(lines.size(), 4u) << out;
    EXPECT_THAT(lines[0],
                ContainsStdRegex("^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}  serial F55-0001  "
                                 "1209:0001 Virtual frame  NG dead senders X 19, Y 6; dead "
                                 "receivers X 40, Y 21.*  \\(firmware 1.4.2.7, geometry "
                                 "2.3.0.0\\)$"));
    EXPECT_THAT(lines[1], HasSubstr("  no serial  1209:0001 Virtual frame  OK  (firmware"));
    EXPECT_THAT(lines[2], HasSubstr("serial F55-0002"));
    EXPECT_EQ(lines[3], "checked 3, OK 1, NG 2, interrupted 0");
}

// Each on its own thread: three frames of 2 s each begin within one check's time, not one
// after another.
TEST_F(station_test, checks_frames_plugged_at_once_at_once_each_once)
{
    settings.check.limits = {30, 20};
    std::vector<std::shared_ptr<sim::touch_frame>> frames;
    for (int n = 0; n < 3; ++n) {
        sim::frame_description d = frame(n, "F55-10" + std::to_string(n));
        d.frames_per_second = 10;
        frames.push_back(plug(d));
    }
    start();
    ASSERT_TRUE(store.wait_for(3));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(stop(), 0) << err;

    const auto kept = store.records();
    ASSERT_EQ(kept.size(), 3u);
    std::set<std::string> serials;
    auto first = kept[0].time, last = kept[0].time;
    for (const check_record& r : kept) {
        serials.insert(r.identity.serial);
        first = std::min(first, r.time);
        last = std::max(last, r.time);
        EXPECT_GT(r.result.seconds, 1.5);
    }
    EXPECT_EQ(serials, (std::set<std::string>{"F55-100", "F55-101", "F55-102"}));
    EXPECT_LT(seconds_between(first, last), kept[0].result.seconds);
    EXPECT_THAT(out, HasSubstr("checked 3, OK 0, NG 3, interrupted 0"));
}

TEST_F(station_test, a_frame_unplugged_mid_check_is_interrupted_and_keeps_no_recording)
{
    settings.check.limits = {30, std::nullopt};
    start();
    const auto plugged = plug(frame(0, "F55-0003"));
    ASSERT_TRUE(orvisto_test::eventually([&] { return plugged->scanning(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    plugged->unplug();
    ASSERT_TRUE(store.wait_for(1));
    EXPECT_EQ(stop(), 0) << err;

    const auto kept = store.records();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].outcome, verdict::interrupted);
    EXPECT_EQ(kept[0].identity.serial, "F55-0003");
    EXPECT_GT(kept[0].result.frames, 0u) << "lost in its scan, as its history tells";
    EXPECT_EQ(kept[0].recording_file, "");
    EXPECT_EQ(recordings(), std::vector<std::string>{});
    EXPECT_THAT(out, HasSubstr("serial F55-0003  1209:0001 Virtual frame  interrupted: the "
                               "controller was lost after"));
    EXPECT_THAT(out, HasSubstr("checked 1, OK 0, NG 0, interrupted 1"));
}

// One frame at a time under --ask-serial: each line (blank ones skipped) goes with the next
// frame, and once the input ends the station ends by itself.
TEST_F(station_test, ask_serial_files_each_frame_under_the_next_line_one_at_a_time)
{
    settings.ask_serial = true;
    plug(frame(0, "F55-0004"));
    plug(frame(1, ""));
    start("BC-1\n\n  \nBC-2\r\n");
    ASSERT_TRUE(store.wait_for(2));
    plug(frame(2, "F55-0005"));
    EXPECT_TRUE(orvisto_test::eventually([&] { return ended(); }));
    EXPECT_EQ(finish(), 0) << err;

    const auto kept = store.records();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].identity.barcode, "BC-1");
    EXPECT_EQ(kept[0].identity.serial, "F55-0004");
    EXPECT_EQ(kept[1].identity.barcode, "BC-2");
    EXPECT_GE(seconds_between(kept[0].time, kept[1].time), kept[0].result.seconds);
    EXPECT_THAT(out, HasSubstr("  barcode BC-1  1209:0001"));
    EXPECT_THAT(out, HasSubstr("  barcode BC-2  1209:0001"));
    EXPECT_THAT(out, HasSubstr("checked 2, OK 0, NG 2, interrupted 0"));
}

// The record that cannot be kept is still printed, and said to be lost; the station ends.
TEST_F(station_test, a_store_that_fails_ends_the_station_with_status_2)
{
    store.refuse_from = 1;
    start();
    plug(frame(0, "F55-0006"));
    ASSERT_TRUE(store.wait_for(1));
    plug(frame(1, "F55-0007"));
    EXPECT_TRUE(orvisto_test::eventually([&] { return ended(); }));
    EXPECT_EQ(finish(), 2);
    EXPECT_EQ(store.records().size(), 1u);
    EXPECT_THAT(out, HasSubstr("serial F55-0007"));
    EXPECT_THAT(out, HasSubstr("checked 2, OK 0, NG 2, interrupted 0"));
    EXPECT_THAT(err, HasSubstr("the results file is full; the result above is not kept"));
}

}  // namespace
}  // namespace stationtest
