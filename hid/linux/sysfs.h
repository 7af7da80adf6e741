#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace HID {
namespace linux {

// The whole content of a small file (sysfs attributes, report descriptors); nothing when
// it cannot be read or is longer than `limit`.
std::optional<std::string> read_small_file(const std::string& path, std::size_t limit = 65536);

struct uevent_type {
    bool ids_known = false;
    std::uint16_t vendor_id = 0;
    std::uint16_t product_id = 0;
    std::string name;
    std::string uniq;
};

// The HID_ID, HID_NAME and HID_UNIQ lines of a HID device's uevent.
uevent_type parse_uevent(const std::string& text);

// The hex number after the last '.' of a HID device's name ("0003:1209:0001.000E" is
// 0x0E): the order in which the kernel created the devices.
std::optional<std::uint64_t> creation_sequence(const std::string& hid_device_name);

// A hex attribute such as a USB device's bcdDevice ("0100\n").
std::optional<std::uint16_t> parse_hex16(const std::string& text);

}  // namespace linux
}  // namespace HID
