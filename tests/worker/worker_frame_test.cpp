/*
 * Drives a whole worker against simulated touch frames and checks what it publishes and which
 * requests reach the controller. The worker runs in the background, so a test adds a frame to the
 * scoped source, starts a worker or changes its mode, and polls the getters with eventually until
 * the expected state shows. The requests recorded by the frame then tell what was sent and how
 * often. The source is declared before the worker in each test, so the worker is destroyed first.
 * Faults set on a frame make it stall, cut replies short or vanish at a chosen request.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "sim/frame_description.h"
#include "sim/presets.h"
#include "sim/source.h"
#include "tests/support/eventually.h"
#include "tests/support/received.h"
#include "worker/worker.h"

namespace velmora::orvisto {
namespace {

using namespace std::chrono_literals;

const std::vector<controller_id> virtual_frames{{0x1209, 0x0001, "virtual frame"}};

using orvisto_test::commands;
using orvisto_test::count_of;
using orvisto_test::eventually;

// Counts the requests 32 that carry scan_mode in their first payload byte and zero in the second.
// Payloads under four bytes are skipped before a byte is read, and a scan_mode above 255 matches
// nothing.
std::uint32_t scan_modes_sent(const sim::touch_frame& frame, std::uint32_t scan_mode)
{
    std::uint32_t count = 0;
    for (const auto& request : frame.received())
        if (request.command == 32 && request.payload.size() >= 4 &&
            request.payload[0] == scan_mode && request.payload[1] == 0)
            ++count;
    return count;
}

// The set yields ascending order without duplicates, so the result can be compared with the
// worker's lists by ==.
std::vector<std::uint32_t> listed(const std::set<std::uint32_t>& leds)
{
    return {leds.begin(), leds.end()};
}

// The LEDs below X + Y that the description's shield counts cover: the first of the Y run,
// the corner where the Y run meets the X run, and the last of the X run.
std::vector<std::uint32_t> shielded(const sim::frame_description& d)
{
    // Y takes the first y_count indices and X the rest. Collecting into a set lists an LED once
    // even where shield counts overlap.
    const std::uint32_t leds = d.x_count + d.y_count;
    std::set<std::uint32_t> covered;
    for (std::uint32_t i = 0; i < d.y_start_shield; ++i)
        covered.insert(i);
    // The end of Y and the start of X are neighbours, so one loop covers both. The subtraction is
    // unsigned: y_end_shield must not exceed y_count, or the start would wrap to a huge index.
    for (std::uint32_t i = d.y_count - d.y_end_shield; i < d.y_count + d.x_start_shield; ++i)
        covered.insert(i);
    for (std::uint32_t i = leds - d.x_end_shield; i < leds; ++i)
        covered.insert(i);
    return listed(covered);
}

// Gives the worker's answer over the same range that shielded() computes from the description. It
// stops at X + Y because the indices from there on count as shielded whatever the counts say.
std::vector<std::uint32_t> shielded_by(const worker& w, const sim::frame_description& d)
{
    std::vector<std::uint32_t> covered;
    for (std::uint32_t i = 0; i < d.x_count + d.y_count; ++i)
        if (w.is_shield_sensor(true, i))
            covered.push_back(i);
    return covered;
}

struct frame_case {
    const char* name;
    sim::frame_description description;
};

// Starts from the demo frame, so its LED counts, dead LEDs and shields stay and just the config
// version and the fan steps differ.
sim::frame_description plain_level60()
{
    auto d = sim::demo_frame();
    d.config_version = {1, 5, 0, 0};
    d.x_fan_steps = {1};
    d.y_fan_steps = {2};
    return d;
}

// Keeps the fan steps of the plain frame and changes the version alone, so a difference between
// the two cases comes from the version.
sim::frame_description version_2020_level60()
{
    auto d = plain_level60();
    d.config_version = {2, 0, 2, 0};
    return d;
}

std::vector<frame_case> frame_cases()
{
    return {
        {"level 43, plain", sim::level43_frame()},
        {"level 44, run-length, 2.0.2.0", sim::level44_frame()},
        {"level 50, plain", sim::level50_frame()},
        {"level 60, 2.3.0.0 stepped fan of 7", sim::demo_frame()},
        {"level 60, 2.2 symmetric fan of 7", sim::symmetric_frame()},
        {"level 60, 1.5 plain symmetric", plain_level60()},
        {"level 60, 2.0.2.0 run-length symmetric", version_2020_level60()},
        {"level 60, fan of 5", sim::fan5_frame()},
        {"level 60, fan of 6", sim::fan6_frame()},
        {"level 60, 200 x 120", sim::large_frame()},
    };
}

TEST(WorkerOnVirtualFrame, FindsTheDeadLedsOfEveryFrameModel)
{
    for (const auto& c : frame_cases()) {
        SCOPED_TRACE(c.name);
        sim::scoped_source source;
        const auto& d = c.description;
        source.get().add(d);
        worker w(virtual_frames);
        const sensor_lists expected{listed(d.dead_senders), listed(d.dead_receivers)};
        ASSERT_TRUE(eventually([&] { return w.get_bad_sensors() == expected; }))
            << testing::PrintToString(w.get_bad_sensors().senders) << " / "
            << testing::PrintToString(w.get_bad_sensors().receivers);

        DeviceInfo info{};
        ASSERT_TRUE(w.get_device_info(info));
        EXPECT_EQ(info.protocol_level, d.protocol_level);
        EXPECT_EQ(info.x_count, d.x_count);
        EXPECT_EQ(info.y_count, d.y_count);
        // Filled beforehand so that a getter which returned true without writing anything would be
        // caught by the comparison.
        std::uint8_t orientation = 0xEE;
        ASSERT_TRUE(w.get_orientation(orientation));
        // Below level 60 the worker is expected to report orientation 0, whatever layout the
        // description holds.
        EXPECT_EQ(orientation, d.protocol_level >= 60 ? d.layout : 0);
        EXPECT_EQ(shielded_by(w, d), shielded(d));
    }
}

TEST(WorkerOnVirtualFrame, OlderLevelsAfterANewerOneAreReadAsOnAFreshStart)
{
    for (const auto& older : {sim::level43_frame(), sim::level44_frame(), sim::level50_frame()}) {
        SCOPED_TRACE(older.path);
        sim::scoped_source source;
        // The demo frame comes first to leave shield counts in the worker, which the older frame
        // must not inherit.
        auto first = source.get().add(sim::demo_frame());
        worker w(virtual_frames);
        ASSERT_TRUE(eventually([&] { return w.connected(); }));
        EXPECT_TRUE(w.is_shield_sensor(true, 0));  // y_start_shield 1

        first->unplug();
        // The loss has to be seen before the older frame is added; otherwise a connected() that is
        // still true for the demo frame could pass for the new connection.
        ASSERT_TRUE(eventually([&] { return !w.connected(); }));
        source.get().add(older);
        const sensor_lists expected{listed(older.dead_senders), listed(older.dead_receivers)};
        // Both conditions are needed: the lists stay readable after an unplug, and connected()
        // alone does not say that the new frame has been analysed.
        ASSERT_TRUE(eventually([&] { return w.connected() && w.get_bad_sensors() == expected; }))
            << testing::PrintToString(w.get_bad_sensors().senders) << " / "
            << testing::PrintToString(w.get_bad_sensors().receivers);
        std::uint8_t orientation = 0xEE;
        ASSERT_TRUE(w.get_orientation(orientation));
        EXPECT_EQ(orientation, 0);
        EXPECT_EQ(shielded_by(w, older), std::vector<std::uint32_t>{});
        // Together with the empty list above this puts the boundary at exactly the older frame's X
        // + Y: no index below it is shielded, and the one at it is.
        EXPECT_TRUE(w.is_shield_sensor(true, older.x_count + older.y_count));
    }
}

// A controller that leaves part of its description unsaid inherits nothing of the last one.
TEST(WorkerOnVirtualFrame, WhatAShortDescriptionLeavesOutReadsAsZero)
{
    sim::scoped_source source;
    auto shielded_frame = source.get().add(sim::demo_frame());
    worker w(virtual_frames);
    ASSERT_TRUE(eventually([&] { return w.connected(); }));
    // Makes sure that the worker holds shield counts before the switch; without them the empty
    // list further down would prove nothing.
    ASSERT_EQ(shielded_by(w, sim::demo_frame()), shielded(sim::demo_frame()));

    shielded_frame->unplug();
    ASSERT_TRUE(eventually([&] { return !w.connected(); }));
    auto bare = sim::healthy_frame();
    // With all four counts at zero, an index that still reads as shielded later can only be a
    // leftover of the first frame.
    bare.x_start_shield = bare.y_end_shield = bare.x_end_shield = bare.y_start_shield = 0;
    bare.layout = 3;
    // Every area ends a byte early: area 3 stops before the last three shield counts.
    source.get().add(bare)->fault().area_short_by = 1;
    ASSERT_TRUE(eventually([&] { return w.connected(); }));
    EXPECT_EQ(shielded_by(w, bare), std::vector<std::uint32_t>{});
    std::uint8_t orientation = 0;
    ASSERT_TRUE(w.get_orientation(orientation));
    // The layout arrives although the areas are short, so a shortened description loses just the
    // part that is cut off.
    EXPECT_EQ(orientation, 3);
}

// Asks what the GUI asks about the connected controller, over and over on its own thread,
// and counts answers that belong to none of `known`.
class gui_reader {
public:
    // Keeps a reference to the worker, so a reader must be destroyed before it. Inside the
    // initialisers the inner `known` is the parameter, which has been moved into the member by the
    // time the thread starts.
    gui_reader(const worker& w, std::vector<sim::frame_description> known)
        : w(w),
          known(std::move(known)),
          thread([this] { run(); })
    {
    }
    ~gui_reader()
    {
        // The flag ends the loop in run(), and the join waits for its last round. Destroying a
        // std::thread that is still joinable would terminate the program.
        done = true;
        thread.join();
    }
    std::uint32_t strange_answers() const { return strange; }

private:
    // Checks each answer on its own against all known descriptions. The controller may change
    // between two calls, so the three answers of one round need not belong to the same frame, and
    // comparing them as a set would report false alarms.
    void run()
    {
        while (!done) {
            DeviceInfo info{};
            std::uint8_t orientation = 0;
            const bool described = w.get_device_info(info);
            const bool oriented = w.get_orientation(orientation);
            const bool shielded = w.is_shield_sensor(true, 0);
            if (described && !any([&](const auto& d) { return d.x_count == info.x_count; }))
                ++strange;
            if (oriented && !any([&](const auto& d) { return d.layout == orientation; }))
                ++strange;
            if (shielded && !any([](const auto& d) { return d.y_start_shield > 0; }))
                ++strange;
        }
    }
    template <typename Match>
    bool any(Match match) const
    {
        return std::any_of(known.begin(), known.end(), match);
    }

    const worker& w;
    const std::vector<sim::frame_description> known;
    // This and the counter below cross threads: the destructor sets `done` while run() reads it,
    // and the test reads `strange` while run() may still be counting.
    std::atomic<bool> done{false};
    std::atomic<std::uint32_t> strange{0};
    std::thread thread;  // last: starts once the fields above are ready
};

TEST(WorkerOnVirtualFrame, TheGuiReadsTheDescriptionSafelyWhileControllersComeAndGo)
{
    auto older = sim::level50_frame();  // no layout record and no shielding
    // Below level 60 the worker reports orientation 0 and the reader compares that with the
    // layout, so the description has to say 0 too.
    older.layout = 0;
    const std::vector<sim::frame_description> known{sim::demo_frame(), older};
    sim::scoped_source source;
    worker w(virtual_frames);
    // Declared after the worker, so it is joined before the worker is destroyed, also when a
    // failed assertion leaves the test early.
    gui_reader reader(w, known);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // Even rounds take the demo frame and odd rounds the older one, so each reconnection
        // changes the description. The path below is new in each round.
        auto d = known[round % 2];
        d.path = "sim:round" + std::to_string(round);
        auto frame = source.get().add(d);
        DeviceInfo info{};
        // Waits for the X count of this round's frame, not just for a successful answer.
        ASSERT_TRUE(
            eventually([&] { return w.get_device_info(info) && info.x_count == d.x_count; }));
        EXPECT_EQ(shielded_by(w, d), shielded(d));
        frame->unplug();
        ASSERT_TRUE(eventually([&] { return !w.connected(); }));
    }
    EXPECT_EQ(reader.strange_answers(), 0u);
}

TEST(WorkerOnVirtualFrame, UsesTheFirstSupportedControllerOfTheVendorPage)
{
    sim::scoped_source source;
    // Has the ids of a listed controller but sits on page 0x0001, and it comes first in the
    // source, so the search has to skip it to reach a frame.
    source.get().add_other(0x1209, 0x0001, 0x0001, "sim:mouse");
    auto first = sim::level43_frame();
    first.path = "sim:first";
    auto second = sim::demo_frame();
    second.path = "sim:second";
    source.get().add(first);
    auto unused = source.get().add(second);
    worker w(virtual_frames);
    ASSERT_TRUE(eventually([&] { return w.connected(); }));
    DeviceInfo info{};
    ASSERT_TRUE(w.get_device_info(info));
    EXPECT_EQ(info.x_count, first.x_count);
    // The second frame must not have heard a single request; trying it and letting it go again
    // would leave some here.
    EXPECT_TRUE(unused->received().empty());
}

// What the connecting screen tells: each search's finding, and nothing while connected.
TEST(WorkerOnVirtualFrame, PublishesWhatEachSearchSaw)
{
    using finding = search_state::finding;
    sim::scoped_source source;
    // Stays registered for the whole test, so it is what a search reports whenever no listed
    // device opens.
    source.get().add_unopenable({"/dev/hidraw3", EACCES, 0x1209, 0x0001, 0xFF00});
    worker w(virtual_frames);
    // Works on one copy of the state, so the finding and the node belong to the same search. Two
    // getter calls could fall on either side of a new one.
    const auto sees = [&](finding expected, const std::string& node) {
        return eventually([&] {
            const search_state state = w.get_search_state();
            return state.seen == expected && state.node == node;
        });
    };
    EXPECT_TRUE(sees(finding::unopenable, "/dev/hidraw3"));
    EXPECT_EQ(w.get_search_state().error, EACCES);

    // Opens but has no LEDs, so the worker cannot use it. A device that opens goes before one that
    // refuses, which is why this path replaces the refusing node in the finding.
    sim::frame_description no_leds = sim::demo_frame();
    no_leds.x_count = no_leds.y_count = 0;
    auto unusable = source.get().add(no_leds);
    EXPECT_TRUE(sees(finding::not_answering, no_leds.path));
    EXPECT_FALSE(w.connected());

    unusable->unplug();
    auto frame = source.get().add(sim::demo_frame());
    ASSERT_TRUE(eventually([&] { return w.connected(); }));
    EXPECT_EQ(w.get_search_state().seen, finding::nothing);

    frame->unplug();
    // The refusing device never left, so with the frame gone the next search names it again.
    EXPECT_TRUE(sees(finding::unopenable, "/dev/hidraw3"));
}

struct scan_mode_case {
    std::uint8_t level;
    std::vector<std::uint8_t> after_connect;  // scan-mode requests (32 or 18) in mode 1 or 2
};

// Keeps the order and the repeats, so comparing the whole list also shows that nothing was sent
// twice.
std::vector<std::uint8_t> scan_mode_requests(const sim::touch_frame& frame)
{
    std::vector<std::uint8_t> found;
    for (const auto code : commands(frame))
        if (code == 32 || code == 18)
            found.push_back(code);
    return found;
}

TEST(WorkerOnVirtualFrame, SendsTheScanModeEachLevelUnderstands)
{
    // The levels sit on both sides of each boundary: 43 gets no scan-mode request, 44 to 59 get
    // 18, and 60 and up get 32.
    for (const auto& c : std::vector<scan_mode_case>{
             {43, {}}, {44, {18}}, {50, {18}}, {59, {18}}, {60, {32}}, {61, {32}}}) {
        SCOPED_TRACE(static_cast<int>(c.level));
        sim::scoped_source source;
        auto d = c.level < 60 ? sim::level50_frame() : sim::demo_frame();
        d.protocol_level = c.level;
        if (c.level == 44)
            d.config_version = {2, 0, 2, 0};
        worker w(virtual_frames);
        w.set_mode(2);  // before the frame appears, so the connection starts in it
        auto frame = source.get().add(d);
        // Once frames are counted, the requests of the connection have gone out and the list can
        // be compared exactly.
        ASSERT_TRUE(eventually([&] { return w.frames_per_second() > 0; }));
        EXPECT_EQ(scan_mode_requests(*frame), c.after_connect);
        if (c.level >= 60) {
            EXPECT_EQ(scan_modes_sent(*frame, 4), 1u);
        }

        // The same controller scan mode: nothing to send. Only the sensor mode publishes
        // the dead LEDs, so seeing them shows that the worker took the mode.
        const sensor_lists dead{listed(d.dead_senders), listed(d.dead_receivers)};
        // Without dead LEDs the wait below could hold at once and would say nothing about the mode
        // change.
        ASSERT_NE(dead, sensor_lists{});
        w.set_mode(1);
        ASSERT_TRUE(eventually([&] { return w.get_bad_sensors() == dead; }));
        EXPECT_EQ(scan_mode_requests(*frame), c.after_connect);

        // From level 60 on, drawing asks for scan mode 2, and leaving it asks for 4 again. With
        // the one from the connection that makes three requests 32, carrying 4, 2 and 4, so scan
        // mode 4 is counted twice.
        w.set_mode(3);
        if (c.level >= 60) {
            ASSERT_TRUE(eventually([&] { return scan_modes_sent(*frame, 2) == 1; }));
            w.set_mode(1);
            ASSERT_TRUE(eventually([&] { return scan_mode_requests(*frame).size() == 3; }));
            EXPECT_EQ(scan_mode_requests(*frame), (std::vector<std::uint8_t>{32, 32, 32}));
            EXPECT_EQ(scan_modes_sent(*frame, 4), 2u);
        }
    }
}

// Older controllers hear nothing about the drawing mode; leaving it asks for the scan again.
TEST(WorkerOnVirtualFrame, OlderLevelsGetNothingInDrawingModeAndTheConfigReadAfterIt)
{
    for (const std::uint8_t level : {43, 44, 50, 59}) {
        SCOPED_TRACE(static_cast<int>(level));
        sim::scoped_source source;
        auto d = sim::level50_frame();
        d.protocol_level = level;
        if (level == 44)
            d.config_version = {2, 0, 2, 0};
        worker w(virtual_frames);
        w.set_mode(3);  // before the frame appears, so the connection starts in it
        auto frame = source.get().add(d);
        ASSERT_TRUE(eventually([&] { return w.connected(); }));
        EXPECT_TRUE(scan_mode_requests(*frame).empty());

        w.set_mode(1);
        // The drawing mode reads no frames, so a rate above zero means that the worker has left it
        // and that a request for the scan, where the level has one, is already recorded.
        ASSERT_TRUE(eventually([&] { return w.frames_per_second() > 0; }));
        const auto expected =
            level >= 44 ? std::vector<std::uint8_t>{18} : std::vector<std::uint8_t>{};
        EXPECT_EQ(scan_mode_requests(*frame), expected);
    }
}

TEST(WorkerOnVirtualFrame, KeepsResultsOverAnUnplugAndReconnects)
{
    sim::scoped_source source;
    const auto d = sim::demo_frame();
    auto frame = source.get().add(d);
    worker w(virtual_frames);
    const sensor_lists expected{listed(d.dead_senders), listed(d.dead_receivers)};
    ASSERT_TRUE(eventually([&] { return w.get_bad_sensors() == expected; }));

    frame->unplug();
    ASSERT_TRUE(eventually([&] { return !w.connected(); }));
    // The lists and the rate outlive the connection, so a getter still returns the last results
    // while no controller is there.
    EXPECT_EQ(w.get_bad_sensors(), expected);
    EXPECT_GT(w.frames_per_second(), 0u);
    // Starts with stale entries in both lists, so the overload that fills an existing object has
    // to replace the contents and not append to them. The second use further down checks the same
    // for empty results.
    sensor_lists reused{{7, 8, 9, 10, 11}, {1}};
    w.get_bad_sensors(reused);
    EXPECT_EQ(reused, expected);

    auto healthy = sim::healthy_frame();
    auto replugged = source.get().add(healthy);
    ASSERT_TRUE(eventually([&] { return w.connected() && w.get_bad_sensors() == sensor_lists{}; }));
    // Request 58 goes out when the worker lets a controller go, so none here means that the new
    // connection held.
    EXPECT_EQ(count_of(*replugged, 58), 0u);
    w.get_bad_sensors(reused);
    EXPECT_EQ(reused, sensor_lists{});
}

// The drawing mode reads nothing from the controller, yet the connecting screen must come.
TEST(WorkerOnVirtualFrame, NoticesAnUnplugInDrawingModeAndReconnects)
{
    sim::scoped_source source;
    auto frame = source.get().add(sim::demo_frame());
    worker w(virtual_frames);
    w.set_mode(3);
    // Scan mode 2 shows that the controller has taken the drawing mode, so the unplug falls into
    // the wait of that mode and not into a request under way.
    ASSERT_TRUE(eventually([&] { return w.connected() && frame->scan_mode() == 2; }));

    frame->unplug();
    ASSERT_TRUE(eventually([&] { return !w.connected(); }));
    auto replugged = source.get().add(sim::demo_frame());
    // The mode outlives the connection: the new frame is put into scan mode 2 without another
    // set_mode.
    ASSERT_TRUE(eventually([&] { return w.connected() && replugged->scan_mode() == 2; }));
}

TEST(WorkerOnVirtualFrame, AnalysesFramesAmongOtherEventsWithoutDroppingTheController)
{
    sim::scoped_source source;
    const auto d = sim::demo_frame();
    auto frame = source.get().add(d);
    frame->fault().event_flood = true;
    worker w(virtual_frames);
    const sensor_lists expected{listed(d.dead_senders), listed(d.dead_receivers)};
    ASSERT_TRUE(eventually([&] { return w.get_bad_sensors() == expected; }));
    // The first frame alone publishes a rate of 1, so a rate above 5 needs a complete counting
    // window among the other events.
    ASSERT_TRUE(eventually([&] { return w.frames_per_second() > 5; }));
    EXPECT_TRUE(w.connected());
    EXPECT_EQ(count_of(*frame, 58), 0u);
    // The reference levels are read with request 68 during connection, so a single one means that
    // the worker never had to connect again.
    EXPECT_EQ(count_of(*frame, 68), 1u);
}

TEST(WorkerOnVirtualFrame, DropsControllersItCannotUse)
{
    struct bad_case {
        const char* name;
        std::function<void(sim::frame_description&)> describe;
        std::function<void(sim::faults&)> misbehave;
    };
    // Two cases aim at 32-bit sums: 0x80000000 + 0x80000000 is 2^32, which wraps to 0, so a limit
    // checked on the wrapped sum would miss it. In the case of too many lines, 3032 LEDs with 7
    // lines each give 21224.
    const std::vector<bad_case> cases{
        {"counts near 2^32", [](auto& d) { d.x_count = 0xFFFFFFF0u; }, [](auto&) {}},
        {"counts summing past 32 bits",
         [](auto& d) {
             d.x_count = 0x80000000u;
             d.y_count = 0x80000000u;
         },
         [](auto&) {}},
        {"no LEDs",
         [](auto& d) {
             d.x_count = 0;
             d.y_count = 0;
         },
         [](auto&) {}},
        {"no lines",
         [](auto& d) {
             d.protocol_level = 50;
             d.x_fan_size = 0;
         },
         [](auto&) {}},
        {"more lines than the longest message holds",
         [](auto& d) {
             d.x_count = 3000;  // (3000 + 32) x 7 lines
             d.y_count = 32;
         },
         [](auto&) {}},
        {"description cut short", [](auto&) {},
         [](auto& f) {
             f.short_reply.add(16);
             f.short_reply_bytes = 10;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::scoped_source source;
        auto d = sim::demo_frame();
        // The description is changed before the frame is added and the fault is set before the
        // worker starts, so the very first attempt meets them.
        c.describe(d);
        auto frame = source.get().add(d);
        c.misbehave(frame->fault());
        worker w(virtual_frames);
        // Collected over all polls, because a connection that showed briefly between two drops
        // would be gone by the time of the check.
        bool published = false;
        // Dropped after each description, with the pause between attempts.
        ASSERT_TRUE(eventually([&] {
            published = published || w.connected();
            return count_of(*frame, 58) >= 2;
        }));
        EXPECT_FALSE(published);
        // The reference levels are never asked for, so these frames are given up on their
        // description alone.
        EXPECT_EQ(count_of(*frame, 68), 0u);
    }
}

TEST(WorkerOnVirtualFrame, SearchesAgainWhenTheControllerIsLostDuringConnection)
{
    sim::scoped_source source;
    auto d = sim::demo_frame();
    auto lost = source.get().add(d);
    // The frame vanishes at the request for the reference levels, which comes after its
    // description has been accepted.
    lost->fault().unplug_at_command = 68;
    worker w(virtual_frames);
    ASSERT_TRUE(eventually([&] { return lost->unplugged(); }));
    d.path = "sim:again";
    source.get().add(d);
    ASSERT_TRUE(eventually([&] { return w.frames_per_second() > 0 && w.connected(); }));
}

TEST(WorkerOnVirtualFrame, AControllerThatCannotDeliverItsReferenceLevelsIsDroppedAndRetried)
{
    sim::scoped_source source;
    auto frame = source.get().add(sim::demo_frame());
    frame->fault().short_reply.add(68);
    worker w(virtual_frames);
    // Each attempt (two requests 16) waits out the request time-out of 68.
    ASSERT_TRUE(eventually([&] { return count_of(*frame, 16) > 2; }, 30s));
    const auto codes = commands(*frame);
    // The search for 58 starts at the first 68, so the drop has to follow the failed read. If 68
    // had never been sent, both searches would end at codes.end() and the check would fail.
    const auto first_68 = std::find(codes.begin(), codes.end(), 68);
    EXPECT_NE(std::find(first_68, codes.end(), 58), codes.end());
    EXPECT_EQ(w.frames_per_second(), 0u);
    EXPECT_EQ(w.get_bad_sensors(), sensor_lists{});
    frame->unplug();  // the request under way fails at once instead of timing out
}

// Controllers lost at their reference read, with the next one always present, as a loose
// cable would make them come and go.
TEST(WorkerOnVirtualFrame, WaitsBetweenAttemptsThatFailAtTheReferenceLevels)
{
    sim::scoped_source source;
    std::vector<std::shared_ptr<sim::touch_frame>> frames;
    const auto lost = [&] {
        return static_cast<std::size_t>(std::count_if(
            frames.begin(), frames.end(), [](const auto& frame) { return frame->unplugged(); }));
    };
    // Tops the source up until two frames are still plugged in, each with a path of its own. The
    // worker then has a successor at hand after a loss, so it is its own pause that slows it down
    // and not a lack of controllers.
    const auto keep_two_present = [&] {
        while (frames.size() - lost() < 2) {
            auto d = sim::demo_frame();
            d.path = "sim:loose" + std::to_string(frames.size());
            frames.push_back(source.get().add(d));
            frames.back()->fault().unplug_at_command = 68;
        }
    };
    keep_two_present();
    const auto start = std::chrono::steady_clock::now();
    worker w(virtual_frames);
    // Polls every millisecond so that a lost frame is replaced quickly.
    ASSERT_TRUE(eventually(
        [&] {
            keep_two_present();
            return lost() >= 4;
        },
        60s, 1ms));
    // The losses are counted before the time is taken, so a delay in between can only loosen the
    // limit. Four attempts with three pauses take about 1500 ms, which allows 3 + 2 = 5. Four
    // within 20 ms would be allowed 0 + 2 = 2 and fail.
    const auto attempts = lost();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // One attempt per pause of 500 ms at most, the first one included.
    EXPECT_LE(attempts, static_cast<std::size_t>(elapsed / 500ms) + 2);
}

TEST(WorkerOnVirtualFrame, ASilentControllerIsRetriedUntilItAnswers)
{
    sim::scoped_source source;
    auto frame = source.get().add(sim::demo_frame());
    frame->fault().silent = true;
    worker w(virtual_frames);
    // Waits until a request has gone out, so that the silence has really met a connection attempt.
    ASSERT_TRUE(eventually([&] { return count_of(*frame, 16) > 0; }));
    EXPECT_FALSE(w.connected());
    frame->fault().silent = false;
    // The attempt under way times out first (two requests of 4 s at most).
    ASSERT_TRUE(eventually([&] { return w.connected(); }, 20s));
}

TEST(WorkerOnVirtualFrame, DestroyingDoesNotWaitForEventsOfASilentController)
{
    // Modes 1 and 2 wait for events and mode 3 for a mode change; destruction has to end either
    // wait.
    for (const std::int32_t mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        sim::scoped_source source;
        auto frame = source.get().add(sim::demo_frame());
        auto w = std::make_unique<worker>(virtual_frames);
        // Frames must flow before the controller falls silent, or the stop would meet a connection
        // request instead of the event read.
        ASSERT_TRUE(eventually([&] { return w->frames_per_second() > 0; }));
        w->set_mode(mode);
        if (mode == 3) {
            // The drawing mode reads no events: the worker waits for a mode change once
            // the controller has taken scan mode 2, and a silenced request would only
            // measure the request time-out.
            ASSERT_TRUE(eventually([&] { return frame->scan_mode() == 2; }));
        } else {
            frame->fault().silent = true;
        }
        std::this_thread::sleep_for(200ms);  // into the event read, or the mode-3 wait

        const auto start = std::chrono::steady_clock::now();
        w.reset();
        // The limit lies below the 4 s a request may take, so a destructor that sat out one
        // time-out would fail.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
        // The controller is still sent 58 on the way out, even when it no longer answers.
        EXPECT_GE(count_of(*frame, 58), 1u);
    }
}

}  // namespace
}  // namespace velmora::orvisto

namespace velmora::orvisto {
namespace {

// Each fault keeps a request waiting for seconds (the requester gives up after 4 s): a stop
// must end it whether the controller is still being opened or already published.
TEST(WorkerOnVirtualFrame, DestroyingEndsARequestUnderWay)
{
    struct pending_case {
        const char* name;
        std::function<void(sim::faults&)> misbehave;
        std::uint8_t pending;  // the request the stop comes in
    };
    // The delay of 3500 ms stays under the 4 s limit, so that request would still succeed if left
    // alone, whereas the silent and the shortened ones would run into the time-out.
    const std::vector<pending_case> cases{
        {"silent while the controller is opened", [](auto& f) { f.silent = true; }, 16},
        {"slow while the controller is opened",
         [](auto& f) { f.reply_delay = std::chrono::milliseconds(3500); }, 16},
        {"reference levels cut short once it is published", [](auto& f) { f.short_reply.add(68); },
         68},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::scoped_source source;
        auto frame = source.get().add(sim::demo_frame());
        c.misbehave(frame->fault());
        // Held by pointer so that reset() can run the destructor on another thread while this one
        // watches the clock.
        auto w = std::make_unique<worker>(virtual_frames);
        ASSERT_TRUE(eventually([&] { return count_of(*frame, c.pending) > 0; }));

        // Far below the seconds the request would still take, far above what a stop needs.
        auto destroyed = std::async(std::launch::async, [&] { w.reset(); });
        EXPECT_EQ(destroyed.wait_for(2s), std::future_status::ready);
        // Lets a late destruction finish, so the counts below are read after the last request has
        // gone out.
        destroyed.wait();
        // A count of one shows that the stop ended the request without a repeat. For 16 it also
        // rules out the second such request of the same attempt.
        EXPECT_EQ(count_of(*frame, c.pending), 1u);
        EXPECT_EQ(count_of(*frame, 58), 1u);
    }
}

}  // namespace
}  // namespace velmora::orvisto
