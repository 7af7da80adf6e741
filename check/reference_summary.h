#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "check/led_number.h"
#include "check/result.h"

namespace velmora::orvisto::check {

// One line of the reference levels (request 68): the sender's line in fan `position`.
struct reference_line {
    std::uint32_t line = 0;  // its place in the reply
    led_number sender, receiver;
    std::uint32_t position = 0;
    std::uint8_t level = 0;
};

// The levels of one axis's lines, leaving out lines that leave the axis and lines from or
// to a shield LED. The median is the lower middle value.
struct level_summary {
    std::uint32_t lines = 0;
    std::uint8_t lowest_level = 0, median = 0, highest_level = 0;
    std::vector<reference_line> lowest;  // ascending by level, then by line
};

level_summary summarise_levels(const check_result& result, bool x_axis,
                               std::size_t lowest_count = 10);

}  // namespace velmora::orvisto::check
