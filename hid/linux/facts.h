#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "hid/report_descriptor.h"

namespace HID {
namespace linux {

// What enumeration learnt of one hidraw interface from sysfs, without opening its node.
// Whatever is missing the device asks the node for once it is open, and is 0 until then.
struct sysfs_facts {
    bool ids_known = false;
    std::uint16_t vendor_id = 0;
    std::uint16_t product_id = 0;
    std::string name;                               // HID_NAME; empty: unknown
    std::string uniq;                               // HID_UNIQ; empty: none or unknown
    std::optional<capabilities_type> capabilities;  // of the interface's top-level collection
    std::string usb_device_dir;                     // sysfs folder of the USB parent; empty: none
};

}  // namespace linux
}  // namespace HID
