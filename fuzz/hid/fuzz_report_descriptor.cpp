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
        // A collection with input reports knows their ids.
        if (caps.input_report_length > 0 && caps.input_report_ids.none())
            std::abort();
        // The descriptor's own bytes stand in for a report that arrives.
        HID::carries_input_report(caps, data, size);
    }
    return 0;
}
