#pragma once

// The HID devices of the wine case (tests/guest/wine_case), all of vendor 0x1209 on the
// vendor usage page; the product id tells them apart, since wine names its interfaces after
// the ids and not after the kernel's device names.
#include <cstdint>

namespace wine_case {

constexpr std::uint16_t vendor = 0x1209;
constexpr std::uint16_t compared_frame = 0x0001;    // checked by both programs
constexpr std::uint16_t unplugging_frame = 0x0002;  // unplugged in the middle of its scan
constexpr std::uint16_t silent_frame = 0x0003;      // answers nothing
constexpr std::uint16_t echo = 0x0010;              // sends back every report written to it

}  // namespace wine_case
