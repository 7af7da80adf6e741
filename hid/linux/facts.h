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
    std::string hid_device;  // the HID device's name, "0003:1209:0001.000E": unique in a boot
};

}  // namespace linux
}  // namespace HID
