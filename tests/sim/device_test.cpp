/*
 * Drives simulated devices through the same interface that HID::enumerate hands out, first
 * directly and then through listings. The device tests attach a sim::device to a shared frame and
 * act on both sides: requests and reads go through the device, while unplugging and faults are set
 * on the frame behind it. The source tests add frames, list them and check what a listing says
 * once a frame has gone or been replaced. The last test relies on scope to put sources in place
 * for enumeration and to take them out again.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <future>
#include <thread>

#include "sim/device.h"
#include "sim/presets.h"
#include "sim/source.h"
#include "tests/sim/host.h"

namespace {

using namespace simtest;

// Gives a frame with nothing to say on its own: no frames per second, and request 58 stops the
// scan before a device is attached. Otherwise a scan message could end the reads that the tests
// below expect to wait.
std::shared_ptr<sim::touch_frame> quiet_frame()
{
    auto d = sim::demo_frame();
    d.frames_per_second = 0;
    auto frame = std::make_shared<sim::touch_frame>(d);
    frame->host_write(request(58));
    return frame;
}

// Reads on another thread; the result is there once the read has ended.
std::future<bool> read_in_background(sim::device& device)
{
    // The async policy forces a thread of its own; a deferred read would not start until get().
    // The lambda holds the device by reference, so the future must go first: callers declare it
    // after the device, and its destructor waits for the read to end.
    return std::async(std::launch::async, [&device] {
        HID::bytes r;
        return device.read(r);
    });
}

TEST(sim_device, identifies_itself_from_the_description)
{
    auto frame = std::make_shared<sim::touch_frame>(sim::demo_frame());
    sim::device device(frame);
    EXPECT_EQ(device.path(), "sim:demo");
    EXPECT_EQ(device.vendor_id(), 0x1209);
    EXPECT_EQ(device.product_id(), 0x0001);
    EXPECT_EQ(device.usage_page(), 0xFF00);
    frame->unplug();
    EXPECT_EQ(device.vendor_id(), 0) << "a query that cannot reach the device gives 0";
}

TEST(sim_device, carries_requests_and_replies_while_open)
{
    auto frame = quiet_frame();
    sim::device device(frame);
    HID::bytes r;
    EXPECT_FALSE(device.write(request(16))) << "closed";
    EXPECT_FALSE(device.read(r)) << "closed";
    EXPECT_FALSE(device.close());

    ASSERT_TRUE(device.open(HID::device_type::access_read | HID::device_type::access_write));
    EXPECT_TRUE(device.open(HID::device_type::access_read));
    EXPECT_FALSE(device.write(HID::bytes(65, 0)));
    // Zero in the checksum byte is right here, because the payload is empty.
    ASSERT_TRUE(device.write(HID::bytes{4, 16, 0x01}));  // the tail is zero-filled
    ASSERT_TRUE(device.read(r));
    ASSERT_EQ(r.size(), 64u);
    EXPECT_EQ(r[0], 4);
    EXPECT_EQ(r[1], 16);
    // Byte 6 is the second payload byte, behind a header of five, and holds the protocol level.
    EXPECT_EQ(r[6], 60);
    EXPECT_TRUE(device.close());
}

TEST(sim_device, close_from_another_thread_ends_a_waiting_read)
{
    auto frame = quiet_frame();
    sim::device device(frame);
    ASSERT_TRUE(device.open(3));
    auto read = read_in_background(device);
    EXPECT_EQ(read.wait_for(300ms), std::future_status::timeout) << "nothing to read yet";
    device.close();
    ASSERT_EQ(read.wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(read.get());
}

TEST(sim_device, unplug_ends_a_waiting_read_and_later_writes)
{
    auto frame = quiet_frame();
    sim::device device(frame);
    ASSERT_TRUE(device.open(3));
    auto read = read_in_background(device);
    // The read may or may not have started by now; it has to fail in both orders.
    frame->unplug();
    ASSERT_EQ(read.wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(read.get());
    EXPECT_FALSE(device.write(request(16)));
    sim::device again(frame);
    EXPECT_FALSE(again.open(3));
}

TEST(sim_device, requests_from_one_thread_meet_a_reader_on_another)
{
    auto frame = std::make_shared<sim::touch_frame>(sim::demo_frame());
    frame->fault().reply_delay = std::chrono::milliseconds(1);
    sim::device device(frame);
    ASSERT_TRUE(device.open(3));
    constexpr int requests = 200;
    std::thread writer([&] {
        for (int i = 0; i < requests; ++i) {
            device.write(request(16));
            // Once 101 requests are out, events start to mix with the replies, so the reader has
            // to pick replies out of a fuller stream.
            if (i == requests / 2)
                frame->fault().event_flood = true;
        }
    });
    int replies = 0;
    HID::bytes r;
    // A failed read ends the loop, so a lost device gives a wrong count instead of a hang.
    while (replies < requests && device.read(r)) {
        replies += r[1] == 16;
    }
    // Joined before the close, so that no write meets a closed device.
    writer.join();
    device.close();
    EXPECT_EQ(replies, requests);
    EXPECT_EQ(frame->received().size(), requests + 0u);
}

TEST(sim_source, lists_frames_and_other_devices_in_order)
{
    sim::source source;
    auto first = source.add(sim::demo_frame());
    source.add_other(0x046D, 0xC077, 0x0001, "mouse");
    auto second = source.add(sim::level44_frame());

    auto devices = source.devices();
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0]->path(), "sim:demo");
    EXPECT_EQ(devices[1]->path(), "mouse");
    EXPECT_EQ(devices[1]->usage_page(), 0x0001);
    EXPECT_EQ(devices[2]->path(), "sim:level44");

    ASSERT_TRUE(devices[2]->open(3));
    ASSERT_TRUE(devices[2]->write(request(16)));
    EXPECT_EQ(second->received().size(), 1u) << "devices of each listing share the frame";

    // The mouse moves up to index 0, as an unplugged frame leaves no gap in the next listing.
    first->unplug();
    devices = source.devices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0]->path(), "mouse");
}

// A frame plugged in where another was: same path, another plug; every listing of one frame
// names the same plug.
TEST(sim_source, a_frame_replaced_at_the_same_path_is_another_instance)
{
    sim::source source;
    auto first = source.add(sim::demo_frame());
    const std::string first_instance = source.devices().at(0)->instance();
    EXPECT_EQ(source.devices().at(0)->instance(), first_instance);
    first->unplug();
    source.add(sim::demo_frame());
    const auto devices = source.devices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0]->path(), "sim:demo");
    EXPECT_NE(devices[0]->instance(), first_instance);
}

TEST(sim_source, lists_an_unopenable_interface_knowing_nothing_and_names_it_after_a_listing)
{
    sim::source source;
    source.add(sim::demo_frame());
    source.add_unopenable({"sim:refused", EACCES, 0x1209, 0x0001, 0xFF00});
    EXPECT_TRUE(source.unopened().empty()) << "nothing is listed yet";

    // This listing is what fills unopened(): the listed device shows zeros, while the details stay
    // in the record.
    const auto devices = source.devices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[1]->path(), "sim:refused");
    EXPECT_EQ(devices[1]->vendor_id(), 0);
    EXPECT_EQ(devices[1]->usage_page(), 0);
    const auto refused = source.unopened();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].path, "sim:refused");
    EXPECT_EQ(refused[0].error, EACCES);
    EXPECT_EQ(refused[0].vendor_id, 0x1209);
    EXPECT_EQ(refused[0].product_id, 0x0001);
    EXPECT_EQ(refused[0].usage_page, 0xFF00);
}

TEST(sim_scoped_source, stands_in_for_the_platform_while_it_lives)
{
    // Searching backwards from position 0 can match only at the start, so this keeps paths with
    // the prefix; real devices on the machine do not disturb the lists.
    const auto sim_paths = [] {
        std::vector<std::string> paths;
        for (const auto& device : HID::enumerate(nullptr))
            if (device->path().rfind("sim:", 0) == 0)
                paths.push_back(device->path());
        return paths;
    };
    {
        sim::scoped_source scoped;
        scoped.get().add(sim::demo_frame());
        scoped.get().add(sim::fan5_frame());
        EXPECT_EQ(sim_paths(), (std::vector<std::string>{"sim:demo", "sim:fan5"}));
        {
            sim::scoped_source inner;
            inner.get().add(sim::large_frame());
            EXPECT_EQ(sim_paths(), (std::vector<std::string>{"sim:large"}));
        }
        EXPECT_EQ(sim_paths(), (std::vector<std::string>{"sim:demo", "sim:fan5"}))
            << "an inner source puts the outer one back";
    }
    EXPECT_TRUE(sim_paths().empty());
}

}  // namespace
