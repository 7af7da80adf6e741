/*
 * Stands in for a HID interface that opens normally but carries no traffic: writes and feature
 * requests fail or come back empty, and a read only waits. One atomic flag links open, close and
 * read, so closing from one thread releases a reader on another.
 */
#include "sim/other_device.h"

#include <chrono>
#include <thread>

namespace sim {

other_device::other_device(const other_interface& id) : HID::device_type(id.path), id(id)
{
}

other_device::~other_device()
{
    close();
}

bool other_device::close()
{
    // Returns whether the device was open, so a second close gives false.
    return open_.exchange(false);
}

bool other_device::open(unsigned)
{
    open_ = true;
    return true;
}

// Always returns false with an empty report: at once if the device is not open, otherwise up to
// about 100 ms after it is closed.
bool other_device::read(HID::bytes& report)
{
    report.clear();
    while (open_)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return false;
}

bool other_device::write(const HID::bytes&)
{
    return false;
}

const std::vector<HID::element_type*>& other_device::elements()
{
    return element_cache;
}

HID::bytes other_device::get_feature_report(std::uint8_t)
{
    return {};
}

bool other_device::set_feature_report(std::uint8_t, const HID::bytes&)
{
    return false;
}

HID::bytes other_device::get_input_report(std::uint8_t)
{
    return {};
}

bool other_device::set_output_report(std::uint8_t, const HID::bytes&)
{
    return false;
}

std::string other_device::manufacturer() const
{
    return "Orvisto";
}

std::string other_device::product() const
{
    return "other device";
}

std::string other_device::serial_number() const
{
    return {};
}

std::uint16_t other_device::product_id() const
{
    return id.product_id;
}

std::uint16_t other_device::usage() const
{
    return 1;
}

std::uint16_t other_device::usage_page() const
{
    return id.usage_page;
}

std::uint16_t other_device::vendor_id() const
{
    return id.vendor_id;
}

std::uint16_t other_device::version_number() const
{
    return 0;
}

}  // namespace sim
