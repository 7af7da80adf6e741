#pragma once

#include "hid/enumerate.h"

namespace HID {
namespace win32 {

// The present interfaces of the HID device-interface class, in the order SetupAPI lists
// them. A walk that cannot learn an interface's path ends there, keeping what it found.
class setupapi_source : public device_source {
public:
    device_list devices() override;
};

}  // namespace win32
}  // namespace HID
