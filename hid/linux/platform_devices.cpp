/*
 * Gives callers one shared hidraw source, built on the first call.
 */
#include "hid/enumerate.h"
#include "hid/linux/hidraw_source.h"

namespace HID {

device_source& platform_devices()
{
    static linux::hidraw_source source;
    return source;
}

}  // namespace HID
