#pragma once

#include <vector>

#include "hid/enumerate.h"

namespace zundrel::vendor {

// The present HID interfaces of the vendor-defined usage page, in system order, closed.
::HID::device_list VendorPageDevices();

// The interfaces of the vendor-defined usage page that the last enumeration found but
// could not open, in system order.
std::vector<::HID::unopened_device> UnopenedVendorPageDevices();

}  // namespace zundrel::vendor
