/*
 * Implements the echoing HID device and the lookup by product name, which together let a test find
 * its own device among those the kernel lists.
 */
#include "tests/e2e/guest.h"

#include <chrono>
#include <thread>
#include <utility>

namespace e2e {

echo_device::echo_device(std::string name, std::uint16_t product) : name(std::move(name))
{
    // The constructor's parameter has been moved from by now, so the identity takes the member
    // through this->name.
    device = std::make_unique<sim::uhid_device>(
        sim::uhid_identity{this->name, test_vendor, product, sim::vendor_report_descriptor(), ""},
        [this](const HID::bytes& report) {
            ++outputs;
            if (!silent)
                device->send_input(report);
        });
}

std::string unique_name(const std::string& kind)
{
    static std::atomic<int> made{0};
    return kind + " " + std::to_string(++made);
}

std::unique_ptr<HID::device_type> await_device(const std::string& name,
                                               const HID::filter_type* filter)
{
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // Searching comes before the deadline test, so at least one search is made.
    do {
        for (auto& device : HID::enumerate(filter))
            if (device->product() == name)
                return std::move(device);
        std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return nullptr;
}

}  // namespace e2e
