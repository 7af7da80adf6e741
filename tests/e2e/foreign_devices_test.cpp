// Runs inside the test machine: the worker's search and orvisto-check's listing leave every
// HID device alone that is not a listed controller. The kernel opens a device (UHID_OPEN
// here; a wake-up from autosuspend on a real machine) whenever its hidraw node is opened.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "check/check.h"
#include "sim/linux/uhid_frame.h"
#include "sim/presets.h"
#include "tests/e2e/guest.h"
#include "tests/support/eventually.h"
#include "worker/discovery.h"
#include "worker/worker.h"

namespace {

using namespace std::chrono_literals;
using namespace velmora::orvisto;
using testing::HasSubstr;

const std::vector<controller_id> test_frame{{e2e::test_vendor, e2e::test_product, "virtual frame"}};
const std::vector<controller_id> absent_frame{{e2e::test_vendor, 0x0002, "absent frame"}};

// A HID device of the kernel that nobody answers, only counted.
std::unique_ptr<sim::uhid_device> foreign_device(const std::string& kind, std::uint16_t vendor,
                                                 std::uint16_t product,
                                                 const HID::bytes& descriptor)
{
    return std::make_unique<sim::uhid_device>(
        sim::uhid_identity{e2e::unique_name(kind), vendor, product, descriptor, ""},
        [](const HID::bytes&) {});
}

bool sees_present(const search_state& state, std::uint16_t vendor, std::uint16_t product)
{
    for (const auto& ids : state.present)
        if (ids.vendor_id == vendor && ids.product_id == product)
            return true;
    return false;
}

TEST(foreign_devices, are_never_opened_by_the_search_or_the_listing)
{
    const auto frame =
        std::make_unique<sim::uhid_frame>(std::make_shared<sim::touch_frame>(sim::demo_frame()));
    // Another maker's vendor-page device, and one with the frame's ids on another page.
    const auto other_vendor =
        foreign_device("other vendor", 0x046D, 0xC52B, sim::vendor_report_descriptor());
    const auto other_page = foreign_device("other page", e2e::test_vendor, e2e::test_product,
                                           sim::vendor_report_descriptor(0xF1D0));
    std::vector<std::string> paths;
    ASSERT_TRUE(orvisto_test::eventually([&] {
        paths = find_controller_paths(test_frame);
        return !paths.empty();
    })) << "the frame's hidraw node did not appear";

    // A table that lists no present device: the worker searches again every 500 ms.
    const int vendor_before = other_vendor->opens(), page_before = other_page->opens();
    {
        worker searching(absent_frame);
        std::this_thread::sleep_for(5s);
        const search_state seen = searching.get_search_state();
        EXPECT_EQ(seen.seen, search_state::finding::no_listed_device);
        EXPECT_TRUE(sees_present(seen, 0x046D, 0xC52B));
        EXPECT_TRUE(sees_present(seen, e2e::test_vendor, e2e::test_product));
    }
    EXPECT_EQ(frame->opens(), 0) << "an unlisted frame was opened";
    EXPECT_EQ(other_vendor->opens() - vendor_before, 0) << "opens in 5 s of searching";
    EXPECT_EQ(other_page->opens() - page_before, 0) << "opens in 5 s of searching";

    const char* const table_file = "/tmp/foreign-controllers.txt";
    std::ofstream(table_file) << "0x1209 0x0001 Virtual frame\n";
    std::ostringstream out, err;
    EXPECT_EQ(check::run({"--list", "--table", table_file}, out, err, {}), check::status_ok);
    EXPECT_THAT(out.str(), HasSubstr(paths.front() + "  1209:0001  listed as Virtual frame"));
    EXPECT_THAT(out.str(), HasSubstr("046d:c52b  not in the controller table  \"other vendor"));

    // The frame itself is listed: the worker opens it, and nothing else.
    worker connecting(test_frame);
    EXPECT_TRUE(orvisto_test::eventually([&] { return connecting.connected(); }));
    EXPECT_GT(frame->opens(), 0);
    EXPECT_EQ(other_vendor->opens(), 0);
    EXPECT_EQ(other_page->opens(), 0);
}

}  // namespace
