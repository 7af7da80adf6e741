/*
 * Keeps the path that names a device and defines its destructor.
 */
#include "hid/device.h"

#include <utility>

namespace HID {

device_type::device_type(std::string path) : path_(std::move(path))
{
}

device_type::~device_type() = default;

}  // namespace HID
