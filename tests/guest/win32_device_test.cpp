// Runs under wine in the guest (tests/guest/wine_case), where the echo device of
// tests/guest/wine_devices is a HID device of a real kernel: the device contract's cases
// that need reports to cross wine's HID stack, which the host's wine cannot show (its only
// HID devices are a virtual mouse and keyboard that send nothing).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "hid/enumerate.h"
#include "tests/guest/wine_devices.h"

namespace {

using namespace std::chrono_literals;

constexpr unsigned read_write = HID::device_type::access_read | HID::device_type::access_write;
constexpr std::size_t report_length = 64;  // the vendor collection's, report id included
constexpr auto hang_bound = 20s;

std::shared_ptr<HID::device_type> echo_device()
{
    for (auto& device : HID::enumerate(nullptr))
        if (device->vendor_id() == wine_case::vendor && device->product_id() == wine_case::echo)
            return std::move(device);
    return nullptr;
}

struct bounded_read {
    std::atomic<bool> done{false};
    bool succeeded = false;
    HID::bytes report;
};

// One read on a thread of its own, ended by a close when nothing comes by `close_after`.
// A read that outlives the close as well keeps the device and its record alive.
std::shared_ptr<bounded_read> read_within(std::shared_ptr<HID::device_type> device,
                                          std::chrono::milliseconds close_after)
{
    auto result = std::make_shared<bounded_read>();
    std::thread reader([device, result] {
        result->succeeded = device->read(result->report);
        result->done = true;
    });
    const auto wait = [&](std::chrono::milliseconds bound) {
        const auto end = std::chrono::steady_clock::now() + bound;
        while (!result->done && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(10ms);
    };
    wait(close_after);
    if (!result->done)
        device->close();
    wait(hang_bound);
    if (result->done)
        reader.join();
    else
        reader.detach();
    return result;
}

HID::bytes padded(HID::bytes report)
{
    report.resize(report_length, 0);
    return report;
}

TEST(Win32DeviceThroughWine, WritesReachTheDevicePaddedAndWhatItSendsComesOutOfRead)
{
    const std::shared_ptr<HID::device_type> device = echo_device();
    ASSERT_TRUE(device) << "wine lists no echo device";
    ASSERT_TRUE(device->open(read_write));
    HID::bytes whole(report_length);
    for (std::size_t i = 0; i < whole.size(); ++i)
        whole[i] = static_cast<std::uint8_t>(i == 0 ? 4 : 0xA0 + i);
    // A long report first, so that a short one after it shows no stale bytes.
    for (const HID::bytes& sent : {whole, HID::bytes{4, 1, 2, 3}, HID::bytes{4}}) {
        SCOPED_TRACE(sent.size());
        ASSERT_TRUE(device->write(sent));
        const auto echoed = read_within(device, hang_bound);
        ASSERT_TRUE(echoed->done && echoed->succeeded) << "nothing came back";
        EXPECT_EQ(echoed->report, padded(sent));
    }
}

TEST(Win32DeviceThroughWine, CloseEndsAWaitingRead)
{
    const std::shared_ptr<HID::device_type> device = echo_device();
    ASSERT_TRUE(device) << "wine lists no echo device";
    ASSERT_TRUE(device->open(read_write));
    const auto waited = read_within(device, 500ms);
    ASSERT_TRUE(waited->done) << "read did not end after close";
    EXPECT_FALSE(waited->succeeded);
    EXPECT_TRUE(waited->report.empty());
    EXPECT_FALSE(device->close());
}

}  // namespace
