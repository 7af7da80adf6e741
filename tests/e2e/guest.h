#pragma once

// Helpers for the programs that run inside the test machine.

#include <atomic>
#include <memory>
#include <string>

#include "hid/enumerate.h"
#include "sim/linux/uhid_device.h"

namespace e2e {

constexpr std::uint16_t test_vendor = 0x1209;
constexpr std::uint16_t test_product = 0x0001;

// A vendor-page interface (report id 4, 64-byte reports) that sends every output report back
// as an input report, unless told to stay silent.
class echo_device {
public:
    explicit echo_device(std::string name, std::uint16_t product = test_product);
    const std::string name;
    std::atomic<bool> silent{false};
    std::atomic<int> outputs{0};
    sim::uhid_device& uhid() { return *device; }

private:
    std::unique_ptr<sim::uhid_device> device;
};

// "<kind> <n>", a new n on every call: each test makes devices of its own, while the kernel
// may still be removing the last test's.
std::string unique_name(const std::string& kind);

// The device that `HID::enumerate(filter)` lists under the product name `name`, once the
// kernel has made its hidraw node; null if that takes more than 5 s.
std::unique_ptr<HID::device_type> await_device(const std::string& name,
                                               const HID::filter_type* filter = nullptr);

}  // namespace e2e
