#pragma once

#include <cstdint>

namespace velmora::orvisto {

// Number of shield LEDs at each end of each axis (data area 3).
struct shield_counts {
    std::uint32_t x_start_shield = 0;
    std::uint32_t y_end_shield = 0;
    std::uint32_t x_end_shield = 0;
    std::uint32_t y_start_shield = 0;
};

// Whether LED `index` (Y run first, then X run) lies under the frame's shielding.
// Unsigned 32-bit arithmetic throughout, as the controller defines the ranges.
bool is_shield_index(const shield_counts& shield, std::uint32_t x_count, std::uint32_t y_count,
                     std::uint32_t index);

// A frame's shielding as the GUI asks about it: the counts of area 3 with the LED counts of
// the geometry (area 2).
struct shield_geometry {
    std::uint32_t x_count = 0;
    std::uint32_t y_count = 0;
    shield_counts counts;

    bool covers(std::uint32_t index) const
    {
        return is_shield_index(counts, x_count, y_count, index);
    }
};

}  // namespace velmora::orvisto
