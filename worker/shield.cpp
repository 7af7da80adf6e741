/*
 * Tests an LED index against the three shielded ranges of the combined numbering.
 */
#include "worker/shield.h"

namespace velmora::orvisto {

bool is_shield_index(const shield_counts& shield, std::uint32_t x_count, std::uint32_t y_count,
                     std::uint32_t index)
{
    // 60 Y LEDs with y_end_shield 2 and x_start_shield 3 give the range 58 to 62.
    const std::uint32_t corner_low = y_count - shield.y_end_shield;
    const std::uint32_t corner_high = y_count + shield.x_start_shield;
    return index < shield.y_start_shield || (corner_low <= index && index < corner_high) ||
           index >= x_count + y_count - shield.x_end_shield;
}

}  // namespace velmora::orvisto
