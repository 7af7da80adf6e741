#pragma once

#include <ostream>

#include "check/options.h"

namespace velmora::orvisto::check {

// --list: the vendor-page HID devices, their ids and whether the table lists them.
int list_devices(const options& o, std::ostream& out, std::ostream& err);

}  // namespace velmora::orvisto::check
