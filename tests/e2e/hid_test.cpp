// Runs inside the test machine: our HID library finds and drives, through real hidraw
// nodes, devices that the uhid bridge made in the running kernel.
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hid/enumerate.h"
#include "hid/filter.h"
#include "hid/linux/device.h"
#include "tests/e2e/guest.h"
#include "tests/support/eventually.h"
#include "tests/support/thread_state.h"

namespace {

using namespace std::chrono_literals;
using clock_type = std::chrono::steady_clock;

HID::bytes numbered_report(std::size_t length)
{
    HID::bytes report(length);
    for (std::size_t i = 0; i < length; ++i)
        report[i] = std::uint8_t(0xA0 + i);
    report[0] = 4;
    return report;
}

std::vector<std::string> listed_names(const HID::filter_type& filter)
{
    std::vector<std::string> names;
    for (auto& listed : HID::enumerate(&filter))
        names.push_back(listed->product());
    return names;
}

class real_kernel : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = std::make_unique<e2e::echo_device>(e2e::unique_name("frame"));
        device = e2e::await_device(frame->name);
        ASSERT_NE(device, nullptr) << "no hidraw node for " << frame->name;
    }

    std::unique_ptr<e2e::echo_device> frame;
    std::unique_ptr<HID::device_type> device;
};

// A mouse interface of the same vendor and product: only the usage page tells them apart.
TEST_F(real_kernel, vendor_usage_page_filter_keeps_the_frame_and_drops_a_mouse)
{
    const std::string mouse_name = e2e::unique_name("mouse");
    sim::uhid_device mouse(
        {mouse_name, e2e::test_vendor, e2e::test_product, sim::boot_mouse_report_descriptor(), ""},
        [](const HID::bytes&) {});
    auto listed_mouse = e2e::await_device(mouse_name);
    ASSERT_NE(listed_mouse, nullptr);
    EXPECT_EQ(listed_mouse->usage_page(), 0x0001);
    EXPECT_EQ(listed_mouse->vendor_id(), e2e::test_vendor);

    HID::filter::And vendor_page;
    vendor_page.add(new HID::filter::usagePage(0xFF00));
    EXPECT_EQ(listed_names(vendor_page), std::vector<std::string>{frame->name});

    HID::filter::And ids;
    ids.add(new HID::filter::vendorID(e2e::test_vendor));
    ids.add(new HID::filter::productID(e2e::test_product));
    // System order is creation order: the frame was made first.
    EXPECT_EQ(listed_names(ids), (std::vector<std::string>{frame->name, mouse_name}));
}

TEST_F(real_kernel, identifies_the_frame_and_leaves_it_closed)
{
    EXPECT_EQ(device->vendor_id(), e2e::test_vendor);
    EXPECT_EQ(device->product_id(), e2e::test_product);
    EXPECT_EQ(device->usage_page(), 0xFF00);
    EXPECT_EQ(device->usage(), 0x0001);
    EXPECT_EQ(device->product(), frame->name);
    EXPECT_FALSE(device->close());
}

// The serial string: from sysfs for a listed device, from the node for one opened knowing
// nothing, and never by opening the node just to ask.
TEST(real_kernel_serial, comes_from_sysfs_and_from_the_open_node)
{
    const std::string name = e2e::unique_name("frame with serial");
    sim::uhid_device with_serial(
        {name, e2e::test_vendor, e2e::test_product, sim::vendor_report_descriptor(), "F55-UNIQ-7"},
        [](const HID::bytes&) {});
    const auto listed = e2e::await_device(name);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->serial_number(), "F55-UNIQ-7");

    HID::linux::device_type bare(listed->path());
    EXPECT_EQ(bare.serial_number(), "");
    ASSERT_TRUE(bare.open(HID::device_type::access_read));
    EXPECT_EQ(bare.serial_number(), "F55-UNIQ-7");
    bare.close();
}

// The kernel hands a new device the lowest free node, the one just freed: only the
// instance, its HID device's name, tells the two apart.
TEST(real_kernel_instance, a_frame_made_at_a_freed_node_is_another_instance)
{
    auto first = std::make_unique<e2e::echo_device>(e2e::unique_name("frame"));
    const auto listed_first = e2e::await_device(first->name);
    ASSERT_NE(listed_first, nullptr);
    first.reset();
    const e2e::echo_device second(e2e::unique_name("frame"));
    const auto listed_second = e2e::await_device(second.name);
    ASSERT_NE(listed_second, nullptr);
    EXPECT_EQ(listed_second->path(), listed_first->path());
    EXPECT_NE(listed_second->instance(), listed_first->instance());
    for (const auto* listed : {&listed_first, &listed_second})
        EXPECT_TRUE(
            std::regex_match((*listed)->instance(), std::regex("0003:1209:0001\\.[0-9A-F]{4,}")))
            << (*listed)->instance();
}

// What a user without the udev rule meets: the node is root's alone. Such a frame must not
// pass the filters (it would be retried for ever while another frame waits), but must be
// known with the reason, for the user to be told.
TEST_F(real_kernel, a_frame_the_user_may_not_open_is_not_listed_but_remembered)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        HID::filter::And vendor_page;
        vendor_page.add(new HID::filter::usagePage(0xFF00));
        if (!HID::enumerate(&vendor_page).empty())
            ::_exit(3);
        for (const auto& unopened : HID::unopened_devices())
            if (unopened.path == device->path() && unopened.error == EACCES &&
                unopened.vendor_id == e2e::test_vendor && unopened.usage_page == 0xFF00)
                ::_exit(0);
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no user to become, 3: listed, 4: not remembered";
}

// The report lengths show in what crosses the node: 64 bytes each way, id byte included.
TEST_F(real_kernel, reports_cross_the_node_at_their_full_length)
{
    ASSERT_TRUE(device->open(HID::device_type::access_read | HID::device_type::access_write));
    HID::bytes answer;

    const HID::bytes whole = numbered_report(64);
    ASSERT_TRUE(device->write(whole));
    ASSERT_TRUE(device->read(answer));
    EXPECT_EQ(answer, whole);

    const HID::bytes shorter = {4, 1, 2, 3};
    ASSERT_TRUE(device->write(shorter));
    ASSERT_TRUE(device->read(answer));
    HID::bytes zero_filled(64, 0);
    std::copy(shorter.begin(), shorter.end(), zero_filled.begin());
    EXPECT_EQ(answer, zero_filled);

    EXPECT_FALSE(device->write(numbered_report(65)));
    EXPECT_EQ(frame->outputs, 2);
    EXPECT_TRUE(device->close());
}

TEST_F(real_kernel, close_from_another_thread_ends_a_waiting_read)
{
    frame->silent = true;
    ASSERT_TRUE(device->open(HID::device_type::access_read | HID::device_type::access_write));
    ASSERT_TRUE(device->write(numbered_report(64)));
    std::atomic<pid_t> reader{0};
    auto reading = std::async(std::launch::async, [&] {
        reader = ::gettid();
        HID::bytes report{1, 2, 3};
        bool got = device->read(report);
        return std::make_pair(got, report);
    });
    ASSERT_TRUE(orvisto_test::eventually([&] {
        return reading.wait_for(0s) == std::future_status::ready ||
               (reader != 0 && orvisto_test::waits_in_poll(reader));
    })) << "the read neither waited nor ended";
    ASSERT_EQ(reading.wait_for(0s), std::future_status::timeout)
        << "read returned on a silent device";

    // Generous, for an emulated machine: a read that missed the close waits for ever.
    EXPECT_TRUE(device->close());
    ASSERT_EQ(reading.wait_for(20s), std::future_status::ready) << "read still waits after close";
    auto [got, report] = reading.get();
    EXPECT_FALSE(got);
    EXPECT_TRUE(report.empty());
}

TEST_F(real_kernel, unplug_ends_a_waiting_read_and_fails_later_writes)
{
    frame->silent = true;
    ASSERT_TRUE(device->open(HID::device_type::access_read | HID::device_type::access_write));
    auto reading = std::async(std::launch::async, [&] {
        HID::bytes report;
        return device->read(report);
    });
    ASSERT_EQ(reading.wait_for(300ms), std::future_status::timeout);

    frame->uhid().unplug();
    ASSERT_EQ(reading.wait_for(20s), std::future_status::ready) << "read still waits after unplug";
    EXPECT_FALSE(reading.get());
    // Below the 4 s that a write waits for a node that takes nothing: only a write that
    // missed the unplug takes that long, however slow the emulated machine.
    const auto writing_at = clock_type::now();
    EXPECT_FALSE(device->write(numbered_report(64)));
    EXPECT_LT(clock_type::now() - writing_at, 3s);
    EXPECT_TRUE(device->close());
    for (auto& listed : HID::enumerate(nullptr))
        EXPECT_NE(listed->product(), frame->name) << "an unplugged device is still listed";
}

// A touch collection beside the frame's on one device: the kernel gives one node for both,
// and its reads return the reports of both.
TEST(real_kernel_collections, the_frame_collection_reads_only_its_own_reports)
{
    HID::bytes descriptor = {
        0x05, 0x0D, 0x09, 0x04, 0xA1, 0x01,  // Digitizer, Touch Screen, Application
        0x85, 0x01, 0x09, 0x01, 0x15, 0x00,  //   Report ID 1
        0x26, 0xFF, 0x00, 0x75, 0x08, 0x95,  //   13 bytes
        0x0D, 0x81, 0x02, 0xC0,              //   Input (Data, Var, Abs)
    };
    const HID::bytes frame_collection = sim::vendor_report_descriptor();
    descriptor.insert(descriptor.end(), frame_collection.begin(), frame_collection.end());
    const std::string name = e2e::unique_name("touch and frame");
    sim::uhid_device both({name, e2e::test_vendor, e2e::test_product, descriptor, ""},
                          [](const HID::bytes&) {});
    HID::filter::usagePage vendor_page(0xFF00);
    auto device = e2e::await_device(name, &vendor_page);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->open(HID::device_type::access_read | HID::device_type::access_write));

    HID::bytes touch(14, 0);
    touch[0] = 1, touch[1] = 0x10;  // would read as a reply to command 16
    const HID::bytes frame = numbered_report(64);
    for (const HID::bytes& report : {touch, touch, frame})
        ASSERT_TRUE(both.send_input(report));
    HID::bytes got;
    ASSERT_TRUE(device->read(got));
    EXPECT_EQ(got, frame);
    EXPECT_TRUE(device->close());
}

}  // namespace
