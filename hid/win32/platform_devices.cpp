/*
 * Hands every caller one shared SetupAPI source, built on first use.
 */
#include "hid/enumerate.h"
#include "hid/win32/setupapi_source.h"

namespace HID {

device_source& platform_devices()
{
    static win32::setupapi_source source;
    return source;
}

}  // namespace HID
