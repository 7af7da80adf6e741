#pragma once

#include <cstdint>
#include <vector>

#include "worker/geometry.h"

namespace velmora::orvisto {

// LED indices of the bad senders and bad receivers, each ascending.
struct sensor_lists {
    std::vector<std::uint32_t> senders;
    std::vector<std::uint32_t> receivers;

    bool operator==(const sensor_lists& other) const
    {
        return senders == other.senders && receivers == other.receivers;
    }
    bool operator!=(const sensor_lists& other) const { return !(*this == other); }
};

// Finds the bad senders and receivers of decoded scan frames. The lines of every LED are
// worked out once per connection, so a frame costs no allocation and no geometry.
class sensor_analysis {
public:
    void prepare(const fan_layout& layout);

    // `masks` holds one entry per LED: bit p set when the line of fan position p was lit.
    // Both lists are cleared and refilled in ascending order; their capacity is reused.
    void analyse(const std::int32_t* masks, std::vector<std::uint32_t>& bad_senders,
                 std::vector<std::uint32_t>& bad_receivers) const;

private:
    std::uint32_t leds = 0;
    std::uint32_t positions = 0;
    std::vector<std::int32_t> receivers;        // `positions` per LED
    std::vector<std::uint8_t> valid_positions;  // per LED: bit p when its line p stays on the axis
};

}  // namespace velmora::orvisto
