// Runs inside the test machine: orvisto-check finds, claims and checks the virtual touch
// frame through the kernel's hidraw node, the frame being a HID device of the kernel
// through uhid.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "check/check.h"
#include "check/device_lock.h"
#include "sim/linux/uhid_frame.h"
#include "sim/presets.h"
#include "tests/e2e/guest.h"
#include "tests/support/eventually.h"
#include "worker/discovery.h"

namespace {

using testing::HasSubstr;
using namespace velmora::orvisto;

const char* const table_file = "/tmp/check-controllers.txt";

struct outcome {
    int status = -1;
    std::string out, err;
};

outcome check(std::vector<std::string> args)
{
    std::ofstream(table_file) << "0x1209 0x0001 Virtual frame\n";
    args.insert(args.end(), {"--table", table_file});
    std::ostringstream out, err;
    const int status = check::run(args, out, err, {});
    return {status, out.str(), err.str()};
}

// The frame's hidraw node, once the kernel has made it.
std::string plugged_path()
{
    std::vector<std::string> paths;
    orvisto_test::eventually([&] {
        paths = find_controller_paths({{e2e::test_vendor, e2e::test_product, "virtual frame"}});
        return !paths.empty();
    });
    return paths.empty() ? "" : paths.front();
}

std::unique_ptr<sim::uhid_frame> plug(const sim::frame_description& described)
{
    return std::make_unique<sim::uhid_frame>(std::make_shared<sim::touch_frame>(described));
}

TEST(check_through_hidraw, finds_claims_and_checks_the_frame)
{
    const auto plugged = plug(sim::demo_frame());
    const std::string path = plugged_path();
    ASSERT_THAT(path, testing::StartsWith("/dev/hidraw"));

    const auto listed = check({"--list"});
    EXPECT_THAT(listed.out, HasSubstr(path + "  1209:0001  listed as Virtual frame"));

    const auto result = check({"--json", "--frames", "20"});
    EXPECT_EQ(result.status, check::status_ng) << result.err;
    const auto report = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << result.out;
    EXPECT_EQ(report["controller"]["path"], path);
    EXPECT_EQ(report["bad_senders"]["x"], nlohmann::json::parse("[19]"));
    EXPECT_EQ(report["bad_receivers"]["y"], nlohmann::json::parse("[21]"));
    EXPECT_EQ(report["frames"], 20);

    bool in_use = false;
    std::string error;
    const auto held = check::device_lock::take(path, in_use, error);
    ASSERT_TRUE(held) << error;
    const auto second = check({"--device", path});
    EXPECT_EQ(second.status, check::status_failed);
    EXPECT_THAT(second.err, HasSubstr("in use"));
}

TEST(check_through_hidraw, a_frame_unplugged_mid_run_fails_the_check)
{
    // At 100 frames a second the frame goes about three seconds after it appeared, well
    // after the check has opened it and well before the check would end.
    const auto plugged = plug(sim::healthy_frame());
    plugged->frame().fault().unplug_after_reports = 300;
    ASSERT_FALSE(plugged_path().empty());
    const auto result = check({"--seconds", "30"});
    EXPECT_EQ(result.status, check::status_failed);
    EXPECT_THAT(result.err, HasSubstr("the controller was lost after"));
}

}  // namespace
