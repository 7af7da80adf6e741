// Runs inside the test machine: the protocol library talks to the virtual touch frame
// through a real hidraw node, the frame being a HID device of the kernel through uhid.
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hid/filter.h"
#include "protocol/controller.h"
#include "sim/frame_description.h"
#include "sim/linux/uhid_frame.h"
#include "sim/presets.h"
#include "sim/source.h"
#include "tests/e2e/guest.h"

namespace {

using namespace std::chrono_literals;

// A virtual frame made a HID device of the kernel, and the path of its hidraw node.
struct frame_in_kernel {
    // Takes the description by value, so the caller's preset stays unchanged when the name is
    // replaced. The steps depend on each other: name, frame, bridge, then the search for the node
    // under that name.
    explicit frame_in_kernel(sim::frame_description described) : description(std::move(described))
    {
        // Set before the frame is built from the description, as the search below recognises the
        // node by this name. A name of its own also keeps a node left by an earlier frame from
        // being taken for this one.
        description.name = e2e::unique_name("frame");
        frame = std::make_shared<sim::touch_frame>(description);
        bridge = std::make_unique<sim::uhid_frame>(frame);
        HID::filter::usagePage vendor_page(description.usage_page);
        // A null result is not an error here: path stays empty, and each test asserts on that
        // before it opens anything.
        if (auto device = e2e::await_device(description.name, &vendor_page))
            path = device->path();
    }

    sim::frame_description description;
    std::shared_ptr<sim::touch_frame> frame;
    // Declared after frame, so it is destroyed first and the bridge goes while this struct still
    // holds the frame.
    std::unique_ptr<sim::uhid_frame> bridge;
    std::string path;  // empty: the kernel made no node
};

class frame_behind_hidraw : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests below may use path
    // without checking it again.
    void SetUp() override { ASSERT_FALSE(demo.path.empty()) << "no hidraw node for the frame"; }

    // Must stay the first member: the two references below bind to parts of it, and members are
    // initialised in the order of declaration.
    frame_in_kernel demo{sim::demo_frame()};
    const sim::frame_description& description = demo.description;
    const std::string& path = demo.path;
};

std::vector<std::string> listed_paths(std::uint16_t vendor_id, std::uint16_t product_id)
{
    FilterList* filters = FilterListCreate();
    FilterListAdd(filters, vendor_id, product_id);
    PathList* paths = ChannelEnumerate(filters);
    std::vector<std::string> listed;
    // Each path is copied into a string of its own before the list is freed, so the result does
    // not depend on the library's memory.
    while (PathListHasNext(paths))
        listed.emplace_back(PathListNext(paths));
    PathListFree(paths);
    FilterListFree(filters);
    return listed;
}

TEST_F(frame_behind_hidraw, enumeration_lists_the_frame_and_not_a_mouse_of_the_same_ids)
{
    const std::string mouse_name = e2e::unique_name("mouse");
    sim::uhid_device mouse({mouse_name, description.vendor_id, description.product_id,
                            sim::boot_mouse_report_descriptor()},
                           [](const HID::bytes&) {});
    // Waits until the mouse has its node too. Without this the list could lack the mouse merely
    // because the kernel had not made it yet, and the next check would prove nothing.
    ASSERT_NE(e2e::await_device(mouse_name), nullptr);
    EXPECT_EQ(listed_paths(description.vendor_id, description.product_id),
              std::vector<std::string>{path});
    // One above the product id of both devices, so neither the frame nor the mouse matches: the
    // ids must filter as well as the kind of device.
    EXPECT_TRUE(listed_paths(description.vendor_id, description.product_id + 1).empty());
}

TEST_F(frame_behind_hidraw, controller_reads_description_and_areas)
{
    Controller* controller = ControllerOpen(path.c_str());
    ASSERT_NE(controller, nullptr);

    DeviceInfo info{};
    // The caller states the size of its structure before the call; the check after it expects the
    // same size back, so the whole structure was filled.
    info.size = sizeof info;
    ASSERT_TRUE(ControllerGetDeviceInfo(controller, &info));
    EXPECT_EQ(info.size, sizeof info);
    EXPECT_EQ(info.protocol_level, description.protocol_level);
    EXPECT_EQ(info.x_count, description.x_count);
    EXPECT_EQ(info.y_count, description.y_count);
    EXPECT_EQ(info.x_fan_size, description.x_fan_size);
    EXPECT_EQ(info.y_fan_size, description.y_fan_size);
    EXPECT_EQ(info.id_word_1, description.id_word_1);
    EXPECT_EQ(info.id_word_2, description.id_word_2);
    EXPECT_EQ(info.diagonal_inches, description.diagonal_inches);

    Channel* channel = ControllerGetChannel(controller);
    // Filled with 0xEE, so a byte that the read leaves untouched differs from the expected text or
    // zero padding. A name of 12 characters, for example, must come back followed by 29 zeros.
    std::vector<std::uint8_t> name(41, 0xEE);
    ASSERT_EQ(ChannelReadArea(channel, 1, name.data(), std::uint32_t(name.size())), 41);
    std::vector<std::uint8_t> expected_name(description.name.begin(), description.name.end());
    expected_name.resize(41, 0);
    EXPECT_EQ(name, expected_name);

    std::uint8_t firmware[4] = {};
    ASSERT_EQ(ChannelReadArea(channel, 10, firmware, sizeof firmware), 4);
    // Comparing vectors checks the length as well: the description's version must have exactly 4
    // bytes.
    EXPECT_EQ(std::vector<std::uint8_t>(firmware, firmware + 4),
              std::vector<std::uint8_t>(description.firmware_version.begin(),
                                        description.firmware_version.end()));

    ControllerClose(controller);
}

TEST_F(frame_behind_hidraw, unplug_fails_the_next_call_and_close_still_returns)
{
    Controller* controller = ControllerOpen(path.c_str());
    ASSERT_NE(controller, nullptr);
    demo.frame->unplug();
    // Asked on another thread so that this one can put a limit on the wait; the frame is already
    // unplugged when the request starts.
    auto asking = std::async(std::launch::async, [&] {
        DeviceInfo info{};
        info.size = sizeof info;
        return ControllerGetDeviceInfo(controller, &info);
    });
    // The request's own time-out is 4 s; an unplug must not need longer.
    ASSERT_EQ(asking.wait_for(6s), std::future_status::ready)
        << "a call hangs on an unplugged frame";
    EXPECT_FALSE(asking.get());
    auto closing = std::async(std::launch::async, [&] { ControllerClose(controller); });
    EXPECT_EQ(closing.wait_for(2s), std::future_status::ready)
        << "close hangs on an unplugged frame";
}

// Waits for one scan frame; its payload, or nothing after 5 s.
std::vector<std::uint8_t> read_scan_frame(Controller* controller)
{
    std::vector<std::uint8_t> payload(65536);
    // The read blocks, so it runs apart and this thread keeps the clock. The lambda writes into
    // payload, which must not be touched or resized before the read has returned.
    auto reading = std::async(std::launch::async, [&] {
        return ControllerReadScanFrame(controller, payload.data(), std::uint32_t(payload.size()));
    });
    // Interrupting the channel is what ends a read that got no frame in time; otherwise the get
    // below would wait with it.
    if (reading.wait_for(5s) != std::future_status::ready)
        ChannelInterruptEvents(ControllerGetChannel(controller));
    const std::int32_t length = reading.get();
    // A zero or negative length gives an empty payload; a positive one cuts the buffer to the
    // bytes received.
    payload.resize(length > 0 ? std::size_t(length) : 0);
    return payload;
}

// The same frame read in-process, with no kernel between host and frame.
std::vector<std::uint8_t> scan_frame_without_kernel(const sim::frame_description& description)
{
    // Must outlive the controller, which is opened by the description's own path instead of a
    // hidraw node.
    sim::scoped_source virtual_devices;
    virtual_devices.get().add(description);
    Controller* controller = ControllerOpen(description.path.c_str());
    if (!controller)
        return {};
    auto payload = read_scan_frame(controller);
    ControllerClose(controller);
    return payload;
}

// Plain frames carry a mask byte per LED; the long one needs more than 15 fragments, which
// the frame streams.
TEST(frames_behind_hidraw, scan_frames_arrive_as_the_frame_sent_them)
{
    // With 600 + 400 LEDs the mask alone takes 1000 bytes; even 64 bytes in each fragment would
    // make that 16 fragments, one over the 15.
    sim::frame_description long_plain = sim::level43_frame();
    long_plain.x_count = 600;
    long_plain.y_count = 400;
    for (const auto& described : {sim::level43_frame(), long_plain, sim::demo_frame()}) {
        // Made anew in each round, so the previous frame is gone before the next one is plugged.
        frame_in_kernel plain(described);
        SCOPED_TRACE(described.path);
        ASSERT_FALSE(plain.path.empty());
        Controller* controller = ControllerOpen(plain.path.c_str());
        ASSERT_NE(controller, nullptr);
        const auto first = read_scan_frame(controller);
        const auto second = read_scan_frame(controller);
        ControllerClose(controller);

        // The in-process frame keeps the preset's name while the kernel's has a unique one; only
        // scan payloads are compared, so this makes no difference.
        EXPECT_EQ(first, scan_frame_without_kernel(described));
        EXPECT_EQ(second, first) << "the LEDs do not change, so neither may the frames";
        // The lower bound holds for one mask byte per LED, so levels from 44 up are left out.
        if (described.protocol_level < 44) {
            EXPECT_GE(first.size(), described.x_count + described.y_count);
        }
    }
}

}  // namespace
