#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace HID {

// What a report descriptor says about one top-level collection, in the shape of the
// platform's capabilities record. Report lengths count the report id byte (0 on a
// collection without ids) and are 0 where the collection has no report of that kind.
struct capabilities_type {
    std::uint16_t usage_page = 0;
    std::uint16_t usage = 0;
    std::uint16_t input_report_length = 0;
    std::uint16_t output_report_length = 0;
    std::uint16_t feature_report_length = 0;
    // The ids of the collection's input reports; id 0 stands for reports without an id.
    std::bitset<256> input_report_ids{};
};

// Whether an input report, as a node that serves every collection of a device delivers it,
// belongs to this collection. Without ids (or knowledge of them) nothing tells the
// collections apart: it does.
bool carries_input_report(const capabilities_type& caps, const std::uint8_t* report,
                          std::size_t size);

// One record per top-level collection, in descriptor order. The descriptor comes from
// the device: a truncated, unbalanced or oversized one gives no records at all.
std::vector<capabilities_type> parse_report_descriptor(const std::uint8_t* data, std::size_t size);

}  // namespace HID
