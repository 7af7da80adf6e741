#pragma once

#include <cstdint>

namespace velmora::orvisto::check {

// An LED as users count them: 1-based within its axis (Y-axis LEDs come first in the
// index space).
struct led_number {
    bool x_axis = false;
    std::uint32_t number = 0;
};

inline led_number number_of(std::uint32_t index, std::uint32_t y_count)
{
    if (index < y_count)
        return {false, index + 1};
    return {true, index - y_count + 1};
}

inline char axis_letter(const led_number& led)
{
    return led.x_axis ? 'X' : 'Y';
}

}  // namespace velmora::orvisto::check
