// A HID device's uevent carries strings the device chose (its name and serial): any text
// must parse into single lines, and ids only from a well-formed HID_ID.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "hid/linux/sysfs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const HID::linux::uevent_type parsed = HID::linux::parse_uevent(text);
    if (parsed.name.find('\n') != std::string::npos || parsed.uniq.find('\n') != std::string::npos)
        std::abort();
    if (parsed.ids_known && text.find("HID_ID=") == std::string::npos)
        std::abort();
    if (parsed.name.size() > size || parsed.uniq.size() > size)
        std::abort();
    return 0;
}
