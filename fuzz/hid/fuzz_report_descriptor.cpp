// Report descriptors come from the device: any bytes must parse or fail cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "hid/report_descriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (const HID::capabilities_type& caps : HID::parse_report_descriptor(data, size)) {
        // A length is 0 (no such report) or the id byte plus at least one data byte.
        if (caps.input_report_length == 1 || caps.output_report_length == 1 ||
            caps.feature_report_length == 1)
            std::abort();
    }
    return 0;
}
