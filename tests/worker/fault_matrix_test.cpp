#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "sim/frame_description.h"
#include "sim/source.h"
#include "sim/touch_frame.h"
#include "tests/support/received.h"
#include "worker/worker.h"

namespace velmora::orvisto {
namespace {

using namespace std::chrono_literals;
using orvisto_test::commands;
using orvisto_test::count_of;
using sim::step_fault;

// What the worker does when the frame misbehaves at one step.
enum class outcome {
    never_published,       // gives the frame up while describing it and searches again
    drops_and_reconnects,  // drops the published frame and searches again
    goes_on,               // connects, or stays connected, and scans on
    keeps_waiting,         // stays connected to a frame that sends nothing, with no time limit
    untouched,             // the drawing mode reads no scan frames: the step never comes
};

struct step {
    const char* name;
    std::uint8_t command;  // 10: a scan frame
    std::uint16_t area;
    // The count-th such request of a connection, or scan frame after the reference levels
    // were asked for.
    std::uint16_t count;
};

// Area 2 comes in three chunks, area 3 in two and area 4 in seven. The worker reads the
// mode first at the scan-mode step: the steps before it take one path in every mode.
constexpr std::size_t step_count = 11;
constexpr std::size_t scan_mode_step = 7;
const std::array<step, step_count> steps{{
    {"open (status)", 16, 0, 1},
    {"description", 16, 0, 2},
    {"area 2, first chunk", 64, 2, 1},
    {"area 3, last chunk", 64, 3, 2},
    {"area 4, a middle chunk", 64, 4, 4},
    {"area 1", 64, 1, 1},
    {"area 10", 64, 10, 1},
    {"scan mode", 32, 0, 1},
    {"reference levels", 68, 0, 1},
    {"first scan frame", 10, 0, 1},
    {"later scan frame", 10, 0, 25},
}};

constexpr outcome refused = outcome::never_published;
constexpr outcome dropped = outcome::drops_and_reconnects;
constexpr outcome goes_on = outcome::goes_on;
constexpr outcome waits = outcome::keeps_waiting;

struct fault {
    const char* name;
    step_fault::kind_type kind;
    std::chrono::milliseconds delay;
    std::array<outcome, step_count> expected;  // by step
};

// Requests time out after 4000 ms; the delays keep 2 s from it either way, so that a
// loaded machine running many rows at once does not move a reply across it. A failed
// status request still opens the controller: its description decides. The outcome of the
// scan-mode command is ignored. A short reply keeps its first two bytes and is padded to a
// whole fragment: a cut area chunk reads as the end of its area, fatal only for an area's
// first chunk, and the reference levels, which need several fragments, never come whole.
// Event reads have no time limit and pass over events of other kinds.
const std::array<fault, 8> faults{{
    {"silence",
     step_fault::silence,
     0ms,
     {refused, refused,                             // open, description
      refused, refused, refused, refused, refused,  // areas 2, 3, 4, 1, 10
      dropped, dropped,                             // scan mode, reference levels
      waits, waits}},                               // first and later scan frame
    {"unplug",
     step_fault::unplug,
     0ms,
     {refused, refused,                             //
      refused, refused, refused, refused, refused,  //
      dropped, dropped,                             //
      dropped, dropped}},
    {"short reply",
     step_fault::short_message,
     0ms,
     {goes_on, refused,                             //
      refused, goes_on, goes_on, refused, refused,  //
      goes_on, dropped,                             //
      goes_on, goes_on}},
    {"wrong command",
     step_fault::wrong_command,
     0ms,
     {goes_on, refused,                             //
      refused, refused, refused, refused, refused,  //
      goes_on, dropped,                             //
      goes_on, goes_on}},
    {"malformed fragment",
     step_fault::malformed_fragment,
     0ms,
     {goes_on, goes_on,                             //
      goes_on, goes_on, goes_on, goes_on, goes_on,  //
      goes_on, goes_on,                             //
      goes_on, goes_on}},
    {"delay under the time-out",
     step_fault::delay,
     2000ms,
     {goes_on, goes_on,                             //
      goes_on, goes_on, goes_on, goes_on, goes_on,  //
      goes_on, goes_on,                             //
      goes_on, goes_on}},
    {"delay over the time-out",
     step_fault::delay,
     6000ms,
     {goes_on, refused,                             //
      refused, refused, refused, refused, refused,  //
      goes_on, dropped,                             //
      goes_on, goes_on}},
    {"flood of other events",
     step_fault::flood,
     0ms,
     {goes_on, goes_on,                             //
      goes_on, goes_on, goes_on, goes_on, goes_on,  //
      goes_on, goes_on,                             //
      goes_on, goes_on}},
}};

struct row {
    std::size_t step_index;
    std::size_t fault_index;
    std::int32_t mode;

    const step& at() const { return steps[step_index]; }
    const fault& what() const { return faults[fault_index]; }
    outcome expected() const
    {
        if (mode == mode_drawing && at().command == 10)
            return outcome::untouched;
        return what().expected[step_index];
    }
    std::string name() const
    {
        return std::string(at().name) + " / " + what().name + " / mode " + std::to_string(mode);
    }
    // Rows that wait out a reply time-out or a delay; they run first.
    bool slow() const
    {
        const auto kind = what().kind;
        return kind == step_fault::silence || kind == step_fault::short_message ||
               kind == step_fault::wrong_command || kind == step_fault::delay;
    }
};

std::vector<row> matrix()
{
    std::vector<row> rows;
    const std::vector<std::int32_t> every_mode{mode_sensor, mode_fps_test, mode_drawing};
    const std::vector<std::int32_t> one_mode{mode_sensor};
    for (std::size_t s = 0; s < step_count; ++s)
        for (std::size_t f = 0; f < faults.size(); ++f)
            for (const std::int32_t mode : s < scan_mode_step ? one_mode : every_mode)
                rows.push_back({s, f, mode});
    std::stable_partition(rows.begin(), rows.end(), [](const row& r) { return r.slow(); });
    return rows;
}

std::vector<std::uint32_t> listed(const std::set<std::uint32_t>& leds)
{
    return {leds.begin(), leds.end()};
}

// One row: a worker in the row's mode, and a frame of its own (its own product id, so
// that rows can share the device source) that misbehaves at the row's step.
class row_run {
public:
    row_run(sim::source& source, const row& r, std::uint16_t product_id)
        : source(source),
          r(r),
          model(model_for(product_id)),
          supported{{model.vendor_id, product_id, "matrix frame"}}
    {
    }
    ~row_run()
    {
        for (const auto& frame : plugged)
            frame->unplug();
    }

    void run()
    {
        w = std::make_unique<worker>(supported);
        w->set_mode(r.mode);
        auto faulty = std::make_shared<sim::touch_frame>(model);
        sim::faults& f = faulty->fault();
        f.short_reply_bytes = 2;
        f.step_delay = r.what().delay;
        step_fault at_step;
        at_step.kind = r.what().kind;
        at_step.command = r.at().command;
        at_step.after = 68;
        at_step.area = r.at().area;
        at_step.count = r.at().count;
        f.at_step = at_step;
        plug(faulty);

        switch (r.expected()) {
        case outcome::never_published:
            expect_never_published();
            break;
        case outcome::drops_and_reconnects:
            expect_dropped();
            break;
        case outcome::goes_on:
            expect_going_on();
            break;
        case outcome::keeps_waiting:
            expect_waiting();
            break;
        case outcome::untouched:
            expect_untouched();
            break;
        }
        heal();
        expect_scanning();
        stop();
    }

private:
    static sim::frame_description model_for(std::uint16_t product_id)
    {
        auto d = sim::demo_frame();
        d.product_id = product_id;
        d.path = "sim:matrix-" + std::to_string(product_id);
        return d;
    }

    void plug(std::shared_ptr<sim::touch_frame> frame)
    {
        current = frame;
        plugged.push_back(frame);
        source.add(std::move(frame));
    }

    // Polls `done` until it holds or `limit` passes, noting whether the worker was seen
    // connected meanwhile.
    bool until(const std::function<bool()>& done, std::chrono::milliseconds limit = 30s)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            seen_connected = seen_connected || w->connected();
            if (done())
                return true;
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(2ms);
        }
    }
    void watch(std::chrono::milliseconds window)
    {
        until([] { return false; }, window);
    }
    bool struck()
    {
        return until([&] { return current->strikes() > 0; });
    }
    // The attempt or connection ended: with the scan stop, or at once when unplugged.
    bool ended()
    {
        return until([&] {
            return !w->connected() && (current->unplugged() || count_of(*current, 58) > 0);
        });
    }

    void expect_never_published()
    {
        ASSERT_TRUE(struck());
        ASSERT_TRUE(ended());
        if (current->unplugged())
            watch(200ms);  // the attempt fails as soon as it notices
        EXPECT_FALSE(seen_connected);
        EXPECT_EQ(count_of(*current, 32), 0u);
        EXPECT_EQ(count_of(*current, 68), 0u);
    }

    void expect_dropped()
    {
        ASSERT_TRUE(struck());
        ASSERT_TRUE(ended());
        // Published while the reference levels were waited for, or while it scanned; an
        // unplugged frame may fail too soon to be seen.
        if (!current->unplugged()) {
            EXPECT_TRUE(seen_connected);
        }
    }

    void expect_going_on()
    {
        ASSERT_TRUE(struck());
        // A held back scan frame must have come before the worker is seen scanning on.
        if (r.at().command == 10)
            watch(r.what().delay);
        expect_scanning();
        EXPECT_EQ(count_of(*current, 58), 0u);
        EXPECT_EQ(current->strikes(), 1u);
    }

    void expect_waiting()
    {
        ASSERT_TRUE(struck());
        watch(4500ms);  // longer than any request may take
        EXPECT_TRUE(w->connected());
        EXPECT_EQ(count_of(*current, 58), 0u);
    }

    void expect_untouched()
    {
        ASSERT_TRUE(until([&] { return w->connected(); }));
        watch(300ms);
        EXPECT_EQ(current->strikes(), 0u);
    }

    void heal()
    {
        if (current->unplugged()) {
            auto d = model;
            d.path += "-healthy";
            plug(std::make_shared<sim::touch_frame>(d));
            return;
        }
        sim::faults& f = current->fault();
        f.at_step = step_fault{};
        f.silent = false;
        f.event_flood = false;
    }

    void expect_scanning()
    {
        ASSERT_TRUE(until([&] { return w->connected(); }));
        if (r.mode == mode_drawing) {
            // Nothing is read once the reference levels are in.
            ASSERT_TRUE(until([&] { return count_of(*current, 68) > 0; }));
            watch(200ms);
            EXPECT_EQ(commands(*current).back(), 68);
            return;
        }
        EXPECT_TRUE(until([&] { return w->frames_per_second() > 0; }));
        if (r.mode == mode_sensor) {
            const sensor_lists expected{listed(model.dead_senders), listed(model.dead_receivers)};
            EXPECT_TRUE(until([&] { return w->get_bad_sensors() == expected; }))
                << testing::PrintToString(w->get_bad_sensors().senders) << " / "
                << testing::PrintToString(w->get_bad_sensors().receivers);
        }
    }

    // Bounded only to catch a hang.
    void stop()
    {
        auto destroyed = std::async(std::launch::async, [&] { w.reset(); });
        EXPECT_EQ(destroyed.wait_for(20s), std::future_status::ready);
    }

    sim::source& source;
    const row& r;
    const sim::frame_description model;
    const std::vector<controller_id> supported;
    std::vector<std::shared_ptr<sim::touch_frame>> plugged;
    std::shared_ptr<sim::touch_frame> current;  // the frame the worker should end up on
    std::unique_ptr<worker> w;
    bool seen_connected = false;
};

// Most rows wait out a time-out or a delay, so many run at once; each has its own
// worker, and its own frame in the shared device source.
constexpr unsigned rows_at_once = 24;

TEST(FaultMatrix, EachFaultAtEachStepInEachMode)
{
    const std::vector<row> rows = matrix();
    sim::scoped_source source;
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> runners;
    for (unsigned i = 0; i < rows_at_once; ++i)
        runners.emplace_back([&] {
            for (std::size_t k = next++; k < rows.size(); k = next++) {
                SCOPED_TRACE(rows[k].name());
                row_run(source.get(), rows[k], static_cast<std::uint16_t>(0x2000 + k)).run();
            }
        });
    for (auto& runner : runners)
        runner.join();
}

}  // namespace
}  // namespace velmora::orvisto
