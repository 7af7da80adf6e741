// The station's flow against virtual frames: plugged one after another and several at once,
// unplugged mid-check, without a serial, with barcodes, and a store that fails.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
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

// Found in one look, their checks begin within the same millisecond: the OK frame's
// recording, thrown away, must not be the NG frame's.
TEST_F(station_test, frames_of_one_serial_found_together_keep_their_own_recordings)
{
    plug(frame(0, "F55-SAME"));
    sim::frame_description healthy = sim::healthy_frame();
    healthy.path = "sim:frame1";
    healthy.serial = "F55-SAME";
    plug(healthy);
    plug(frame(2, "F55-SAME"));
    start();
    ASSERT_TRUE(store.wait_for(3));
    EXPECT_EQ(stop(), 0) << err;

    std::set<std::string> files;
    for (const check_record& r : store.records())
        if (r.outcome == verdict::ng) {
            EXPECT_TRUE(std::filesystem::exists(r.recording_file)) << r.recording_file;
            files.insert(r.recording_file);
        }
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(recordings().size(), 2u);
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

sim::frame_description slow(sim::frame_description d)
{
    d.frames_per_second = 10;  // 20 frames: 2 s
    return d;
}

// The kernel gives a new frame the number just freed. Swapped at once after its check, and
// swapped in the middle of its check while another frame's check goes on, the new frame is
// checked, once the check at its path has ended.
TEST_F(station_test, a_frame_swapped_at_the_same_path_at_once_is_checked)
{
    start();
    auto plugged = plug(frame(0, "F55-0020"));
    ASSERT_TRUE(store.wait_for(1));
    plugged->unplug();
    plugged = plug(frame(0, "F55-0021"));
    ASSERT_TRUE(store.wait_for(2)) << "the frame swapped in was never checked";

    plug(slow(frame(1, "F55-0022")));
    plugged->unplug();
    plugged = plug(slow(frame(0, "F55-0023")));
    ASSERT_TRUE(orvisto_test::eventually([&] { return !plugged->received().empty(); }));
    plugged->unplug();
    plug(frame(0, "F55-0024"));
    ASSERT_TRUE(store.wait_for(5)) << "the frame swapped in mid-check was never checked";
    EXPECT_EQ(stop(), 0) << err;

    std::map<std::string, verdict> outcomes;
    for (const check_record& r : store.records())
        outcomes[r.identity.serial] = r.outcome;
    EXPECT_EQ(outcomes, (std::map<std::string, verdict>{{"F55-0020", verdict::ng},
                                                        {"F55-0021", verdict::ng},
                                                        {"F55-0022", verdict::ng},
                                                        {"F55-0023", verdict::interrupted},
                                                        {"F55-0024", verdict::ng}}));
    EXPECT_EQ(recordings().size(), 4u) << "each NG check keeps a recording of its own";
}

// Under --ask-serial the same swaps: every barcode goes with the frame it was scanned for.
TEST_F(station_test, ask_serial_gives_each_barcode_its_own_frame_through_swaps)
{
    settings.ask_serial = true;
    start("BC-1\nBC-2\nBC-3\nBC-4\n");
    auto plugged = plug(frame(0, "F55-0030"));
    ASSERT_TRUE(store.wait_for(1));
    plugged->unplug();
    plugged = plug(slow(frame(0, "F55-0031")));
    ASSERT_TRUE(orvisto_test::eventually([&] { return !plugged->received().empty(); }));
    plugged->unplug();
    plugged = plug(frame(0, "F55-0032"));
    ASSERT_TRUE(store.wait_for(3));
    plugged->unplug();
    plug(frame(0, "F55-0033"));
    ASSERT_TRUE(store.wait_for(4));
    EXPECT_EQ(stop(), 0) << err;

    std::map<std::string, std::string> barcodes;
    for (const check_record& r : store.records())
        barcodes[r.identity.serial] = r.identity.barcode;
    EXPECT_EQ(barcodes, (std::map<std::string, std::string>{{"F55-0030", "BC-1"},
                                                            {"F55-0031", "BC-2"},
                                                            {"F55-0032", "BC-3"},
                                                            {"F55-0033", "BC-4"}}));
}

// A frame pulled while the station waits for its barcode takes none: the line scanned next
// is the next frame's. A barcode that comes as its frame goes stays with it, in a record of
// a check that could not begin.
TEST_F(station_test, ask_serial_never_gives_a_barcode_to_a_frame_that_went)
{
    settings.ask_serial = true;
    handed_input technician;
    start(technician);
    auto plugged = plug(frame(0, "F55-0040"));
    ASSERT_TRUE(orvisto_test::eventually([&] { return technician.waits() == 1; }));
    plugged->unplug();
    plugged = plug(frame(0, "F55-0041"));
    ASSERT_TRUE(orvisto_test::eventually([&] { return technician.waits() == 2; }));
    technician.on_take = [&] { plugged->unplug(); };
    technician.hand("BC-1");
    ASSERT_TRUE(store.wait_for(1));
    technician.on_take = nullptr;
    plug(frame(0, "F55-0042"));
    technician.hand("BC-2");
    ASSERT_TRUE(store.wait_for(2));
    EXPECT_EQ(stop(), 0) << err;

    const auto kept = store.records();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].identity.serial, "F55-0041");
    EXPECT_EQ(kept[0].identity.barcode, "BC-1");
    EXPECT_EQ(kept[0].outcome, verdict::interrupted);
    EXPECT_EQ(kept[0].interruption, "the frame was unplugged before its check began");
    EXPECT_FALSE(kept[0].id.empty());
    EXPECT_EQ(kept[1].identity.serial, "F55-0042");
    EXPECT_EQ(kept[1].identity.barcode, "BC-2");
    EXPECT_EQ(kept[1].outcome, verdict::ng);
    EXPECT_THAT(out, HasSubstr("barcode BC-1  1209:0001 Virtual frame  interrupted: the frame "
                               "was unplugged before its check began"));
    EXPECT_THAT(out, HasSubstr("checked 2, OK 0, NG 1, interrupted 1"));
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
