#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hid/device.h"
#include "hid/filter.h"

namespace HID {

using device_list = std::vector<std::unique_ptr<device_type>>;

// A present interface that could not be opened for reading and writing, as the system
// describes it without opening it (0 where it tells nothing), and why.
struct unopened_device {
    std::string path;
    int error = 0;  // errno of the failed open, or the errno nearest the system's reason
    std::uint16_t vendor_id = 0;
    std::uint16_t product_id = 0;
    std::uint16_t usage_page = 0;
};

// Where `enumerate` finds the present HID interfaces: the platform's by default. Tests
// and the demo put virtual devices in its place; nothing else changes for the callers.
class device_source {
public:
    virtual ~device_source() = default;
    // Every present interface in the platform's order, each a new, closed device object.
    // One that cannot be opened is listed all the same, answering every query with 0.
    virtual device_list devices() = 0;
    // The interfaces among the last devices() that could not be opened. Any thread.
    virtual std::vector<unopened_device> unopened() const { return {}; }
};

device_source& platform_devices();
// Null goes back to the platform's source. The source must outlive its use. Returns the
// source that was in use (null for the platform's), so that it can be put back.
device_source* use_device_source(device_source* source);

// The present interfaces that pass `filter` (null keeps all), in system order, closed.
device_list enumerate(const filter_type* filter);
// The interfaces that the last enumeration found but could not open, in system order.
std::vector<unopened_device> unopened_devices();

}  // namespace HID
