#pragma once

// What every backend's device does, whatever carries its reports. Each backend's test
// instantiates the suite with a class that the suite makes anew for every case:
//   std::unique_ptr<HID::device_type> quiet_device();
//       a present interface that opens for reading and writing and sends nothing
//   std::unique_ptr<HID::device_type> missing_device();
//       one whose path, longer than 255 characters, leads nowhere
//   std::string missing_path();                       that path, as `path()` should give it
//   std::size_t output_length(const HID::device_type&);  report id included
//   handle_mark();  a value that changes while the process holds more handles
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "hid/device.h"
#include "tests/support/eventually.h"

namespace hid_contract {

using namespace std::chrono_literals;

constexpr auto hang_bound = 10s;  // far above the 100 ms slices and the 4 s write limit
constexpr unsigned read_write = HID::device_type::access_read | HID::device_type::access_write;

template <class Backend>
class DeviceContract : public ::testing::Test {
protected:
    std::unique_ptr<HID::device_type> quiet()
    {
        std::unique_ptr<HID::device_type> device = backend.quiet_device();
        if (device) {
            // Whatever the system sets up on a first open and keeps, it has set up now.
            device->open(read_write);
            device->close();
        }
        return device;
    }

    Backend backend;
};

TYPED_TEST_SUITE_P(DeviceContract);

TYPED_TEST_P(DeviceContract, OpensOnceAndCloseLetsGoOfEverything)
{
    const std::unique_ptr<HID::device_type> device = this->quiet();
    ASSERT_TRUE(device) << "no interface to try";
    EXPECT_FALSE(device->close());
    const auto before = this->backend.handle_mark();
    ASSERT_TRUE(device->open(read_write));
    const auto opened = this->backend.handle_mark();
    EXPECT_NE(opened, before);
    EXPECT_TRUE(device->open(HID::device_type::access_read));
    EXPECT_EQ(this->backend.handle_mark(), opened) << "a second open";
    EXPECT_TRUE(device->close());
    EXPECT_EQ(this->backend.handle_mark(), before);
    EXPECT_FALSE(device->close());
}

TYPED_TEST_P(DeviceContract, AClosedDeviceNeitherReadsNorWrites)
{
    const std::unique_ptr<HID::device_type> device = this->quiet();
    ASSERT_TRUE(device) << "no interface to try";
    HID::bytes got{4, 1, 2};
    EXPECT_FALSE(device->read(got));
    EXPECT_EQ(got, (HID::bytes{4, 1, 2})) << "the caller's list is left as it was";
    EXPECT_FALSE(device->write({4, 1, 2}));
}

TYPED_TEST_P(DeviceContract, AMissingInterfaceOpensNothingAndAnswersZero)
{
    const std::unique_ptr<HID::device_type> device = this->backend.missing_device();
    EXPECT_EQ(device->path(), this->backend.missing_path());
    EXPECT_GT(device->path().size(), 255u);
    EXPECT_FALSE(device->open(read_write));
    EXPECT_FALSE(device->close());
    EXPECT_EQ(device->vendor_id(), 0);
    EXPECT_EQ(device->product_id(), 0);
    EXPECT_EQ(device->version_number(), 0);
    EXPECT_EQ(device->usage_page(), 0);
    EXPECT_EQ(device->usage(), 0);
    EXPECT_EQ(device->manufacturer(), "");
    EXPECT_EQ(device->product(), "");
    EXPECT_TRUE(device->elements().empty());
    HID::bytes got;
    EXPECT_FALSE(device->read(got));
    EXPECT_FALSE(device->write({4}));
}

// A thread and a flag rather than a future: a future's waits may make the system set up
// something for good, which would look like a handle the device kept. A close that comes
// before the read took the device leaves the caller's list as it was: such an attempt
// shows nothing and is made again.
TYPED_TEST_P(DeviceContract, CloseFromAnotherThreadEndsAWaitingReadAndLetsGoAfterIt)
{
    std::unique_ptr<HID::device_type> device = this->quiet();
    ASSERT_TRUE(device) << "no interface to try";
    std::thread([] {}).join();  // a process's first thread may keep something for good
    const auto before = this->backend.handle_mark();
    const HID::bytes untouched{4, 1, 2};
    bool ended_a_read = false;
    for (int attempt = 0; attempt < 20 && !ended_a_read; ++attempt) {
        ASSERT_TRUE(device->open(read_write));
        std::atomic<bool> started{false}, done{false}, failed{false};
        HID::bytes got = untouched;
        std::thread reader([&] {
            started = true;
            failed = !device->read(got);
            done = true;
        });
        orvisto_test::eventually([&] { return started.load(); });
        EXPECT_TRUE(device->close());
        if (!orvisto_test::eventually([&] { return done.load(); }, hang_bound)) {
            reader.detach();
            device.release();  // still in use by the stuck reader
            FAIL() << "read did not end after close";
        }
        reader.join();
        EXPECT_TRUE(failed);
        ended_a_read = got.empty();
        if (!ended_a_read) {
            EXPECT_EQ(got, untouched);
        }
    }
    EXPECT_TRUE(ended_a_read) << "every close came before the read began";
    EXPECT_EQ(this->backend.handle_mark(), before);
}

TYPED_TEST_P(DeviceContract, AWriteLongerThanTheOutputReportFails)
{
    const std::unique_ptr<HID::device_type> device = this->quiet();
    ASSERT_TRUE(device) << "no interface to try";
    ASSERT_TRUE(device->open(read_write));
    EXPECT_FALSE(device->write(HID::bytes(this->backend.output_length(*device) + 1, 4)));
}

REGISTER_TYPED_TEST_SUITE_P(DeviceContract, OpensOnceAndCloseLetsGoOfEverything,
                            AClosedDeviceNeitherReadsNorWrites,
                            AMissingInterfaceOpensNothingAndAnswersZero,
                            CloseFromAnotherThreadEndsAWaitingReadAndLetsGoAfterIt,
                            AWriteLongerThanTheOutputReportFails);

}  // namespace hid_contract
