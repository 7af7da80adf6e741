#pragma once

#include "hid/enumerate.h"

namespace zundrel::vendor {

// The present HID interfaces of the vendor-defined usage page, in system order, closed.
::HID::device_list VendorPageDevices();

}  // namespace zundrel::vendor
