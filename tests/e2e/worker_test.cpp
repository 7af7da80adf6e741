// Runs inside the test machine: the whole worker finds the virtual touch frame through
// the kernel's hidraw nodes, the frame being a HID device of the kernel through uhid.
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "sim/linux/uhid_frame.h"
#include "sim/presets.h"
#include "tests/e2e/guest.h"
#include "tests/support/eventually.h"
#include "worker/worker.h"

namespace velmora::orvisto {
namespace {

using namespace std::chrono_literals;

const std::vector<controller_id> test_frames{
    {e2e::test_vendor, e2e::test_product, "virtual frame"}};

using orvisto_test::eventually;

// A set iterates in ascending order, so {20, 5} becomes 5, 20. The lists are later compared with
// ==, which makes the order count.
std::vector<std::uint32_t> listed(const std::set<std::uint32_t>& leds)
{
    return {leds.begin(), leds.end()};
}

sensor_lists dead_leds_of(const sim::frame_description& described)
{
    return {listed(described.dead_senders), listed(described.dead_receivers)};
}

// The returned bridge holds the frame, so the caller must keep it for as long as the device should
// exist.
std::unique_ptr<sim::uhid_frame> plug(const sim::frame_description& described)
{
    return std::make_unique<sim::uhid_frame>(std::make_shared<sim::touch_frame>(described));
}

::testing::AssertionResult connects_with_counts_of(const worker& w,
                                                   const sim::frame_description& described)
{
    DeviceInfo info{};
    // Polls until the worker hands out a description, then judges that one once: wrong counts fail
    // at once instead of being waited out.
    if (!eventually([&] { return w.get_device_info(info); }))
        return ::testing::AssertionFailure() << "no connection through hidraw";
    if (info.protocol_level != described.protocol_level || info.x_count != described.x_count ||
        info.y_count != described.y_count || info.x_fan_size != described.x_fan_size)
        return ::testing::AssertionFailure()
               << "level " << int(info.protocol_level) << ", " << info.x_count << " x "
               << info.y_count << " LEDs, fan " << info.x_fan_size;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult lists_become(const worker& w, const sensor_lists& expected)
{
    // The worker needs scan frames before its lists are right, so differing lists count as a
    // failure only when the polling gives up.
    if (eventually([&] { return w.get_bad_sensors() == expected; }))
        return ::testing::AssertionSuccess();
    // Read afresh for the message, so it may already be newer than the lists last compared.
    const auto found = w.get_bad_sensors();
    return ::testing::AssertionFailure()
           << "bad senders " << ::testing::PrintToString(found.senders) << ", bad receivers "
           << ::testing::PrintToString(found.receivers);
}

// Plain frames, run-length frames of an older level, and frames of many fragments.
TEST(worker_through_hidraw, finds_the_dead_leds_of_each_frame)
{
    for (const auto& described : {sim::demo_frame(), sim::level44_frame(), sim::large_frame()}) {
        SCOPED_TRACE(described.name);
        const auto frame = plug(described);
        // On the heap so that reset can end it at a chosen moment and be timed. The frame,
        // declared earlier, is still plugged then, so the worker must stop while its device is
        // alive.
        auto w = std::make_unique<worker>(test_frames);
        ASSERT_TRUE(connects_with_counts_of(*w, described));
        EXPECT_TRUE(lists_become(*w, dead_leds_of(described)));

        const auto start = std::chrono::steady_clock::now();
        w.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "destroying the worker hangs";
    }
}

TEST(worker_through_hidraw, keeps_the_lists_over_an_unplug_and_reconnects_to_a_new_frame)
{
    const auto demo = sim::demo_frame();
    const auto first = plug(demo);
    worker w(test_frames);
    ASSERT_TRUE(connects_with_counts_of(w, demo));
    ASSERT_TRUE(lists_become(w, dead_leds_of(demo)));

    first->frame().unplug();
    // The second frame comes only after the loss was noticed, so the later checks concern a new
    // connection and not the first one.
    ASSERT_TRUE(eventually([&] { return !w.connected(); })) << "the unplug went unnoticed";
    // Compared at once, without polling: the lists must have survived the disconnection, not be
    // found again.
    EXPECT_EQ(w.get_bad_sensors(), dead_leds_of(demo));

    const auto other = sim::large_frame();
    const auto second = plug(other);
    EXPECT_TRUE(connects_with_counts_of(w, other));
    EXPECT_TRUE(lists_become(w, dead_leds_of(other)));
}

// The drawing mode reads nothing from the frame: the node's hang-up alone must tell.
TEST(worker_through_hidraw, notices_an_unplug_in_drawing_mode)
{
    const auto demo = sim::demo_frame();
    const auto frame = plug(demo);
    worker w(test_frames);
    // Set before the connection, so the worker has to apply the mode to a frame it finds later.
    w.set_mode(3);
    ASSERT_TRUE(connects_with_counts_of(w, demo));
    // Mode 3 of the worker shows at the frame as scan mode 2. Waiting for it puts the unplug
    // inside the drawing mode; earlier, a read for another mode could be what notices it.
    ASSERT_TRUE(eventually([&] { return frame->frame().scan_mode() == 2; }));

    frame->frame().unplug();
    EXPECT_TRUE(eventually([&] { return !w.connected(); })) << "the unplug went unnoticed";
}

}  // namespace
}  // namespace velmora::orvisto
