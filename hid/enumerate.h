#pragma once

#include <memory>
#include <vector>

#include "hid/device.h"
#include "hid/filter.h"

namespace HID {

using device_list = std::vector<std::unique_ptr<device_type>>;

// Where `enumerate` finds the present HID interfaces: the platform's by default. Tests
// and the demo put virtual devices in its place; nothing else changes for the callers.
class device_source {
public:
    virtual ~device_source() = default;
    // Every present interface in the platform's order, each a new, closed device object.
    virtual device_list devices() = 0;
};

device_source& platform_devices();
// Null goes back to the platform's source. The source must outlive its use. Returns the
// source that was in use (null for the platform's), so that it can be put back.
device_source* use_device_source(device_source* source);

// The present interfaces that pass `filter` (null keeps all), in system order, closed.
device_list enumerate(const filter_type* filter);

}  // namespace HID
