#pragma once

#include <cstdint>
#include <vector>

#include "check/led_number.h"
#include "check/reference_summary.h"
#include "check/result.h"

namespace velmora::orvisto::check {

enum class led_state { working, dead, intermittent, shield };

// Dark in every frame is dead, in some is intermittent. Shield LEDs are judged by nobody,
// as the screen leaves them out.
led_state sender_state(const check_result& result, std::uint32_t index);
led_state receiver_state(const check_result& result, std::uint32_t index);

struct axis_numbers {
    std::vector<std::uint32_t> x, y;
    bool empty() const { return x.empty() && y.empty(); }
};

struct intermittent_led {
    led_number led;
    std::uint32_t dark_frames = 0;
};

struct findings {
    axis_numbers dead_senders, dead_receivers;
    std::vector<intermittent_led> intermittent_senders, intermittent_receivers;
    level_summary x_levels, y_levels;

    bool ok() const
    {
        return dead_senders.empty() && dead_receivers.empty() && intermittent_senders.empty() &&
               intermittent_receivers.empty();
    }
};

findings find(const check_result& result);

}  // namespace velmora::orvisto::check
