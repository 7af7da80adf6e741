#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "worker/config_blocks.h"

namespace velmora::orvisto {

// An LED drives at most this many lines, one per fan position.
constexpr std::uint32_t max_fan_positions = 7;

// Receiver LED of each fan position, -1 where the line leaves the sender's axis.
using fan = std::array<std::int32_t, max_fan_positions>;

// Version 2.3.0.0 and later describe their fans by free steps, older ones symmetrically.
bool uses_stepped_rule(const version& config_version);

// Receiver offsets of one axis: `size` entries built from the 16 stored steps (steps past
// the 16th count as 0). An even size under the symmetric rule keeps the first `size` of
// its size + 1 values.
std::vector<std::int32_t> build_offset_table(std::uint32_t size, const fan_steps& steps,
                                             bool stepped);

// Number of fan positions of a device whose info gives this fan size.
inline std::uint32_t fan_positions(std::uint32_t fan_size)
{
    return fan_size < max_fan_positions ? fan_size : max_fan_positions;
}

// Offset-table entry that each fan position uses.
const std::array<std::uint8_t, max_fan_positions>& position_order(std::uint32_t fan_size);

// The position in which the same line is seen from its receiver.
const std::array<std::uint8_t, max_fan_positions>& mirror_positions();

// The lines of one LED, given the counts and fan size of the device's info.
struct fan_layout {
    std::uint32_t x_count = 0;
    std::uint32_t y_count = 0;
    std::uint32_t fan_size = 0;
    std::vector<std::int32_t> x_offsets;
    std::vector<std::int32_t> y_offsets;

    std::uint32_t led_count() const { return x_count + y_count; }
    std::uint32_t positions() const { return fan_positions(fan_size); }
    // Entries past `positions()` are -1. An order entry beyond the axis table is a line
    // that leaves the axis.
    fan receivers(std::uint32_t led) const;
};

}  // namespace velmora::orvisto
