#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/frame_description.h"

namespace sim {

// The geometry of the lines as the frame's controller drives them: which receiver each
// sender reaches in each fan position, and which of those lines light up.
class fan_model {
public:
    // At most `led_limit` LEDs are modelled; an absurd geometry costs no more than that.
    // `flicker_dark`: the flickering LEDs are in their dark phase.
    fan_model(const frame_description& description, std::size_t led_limit,
              bool flicker_dark = false);

    static constexpr unsigned max_positions = 7;
    unsigned positions() const { return positions_; }
    std::size_t led_count() const { return led_count_; }
    // Receiver LED of `led`'s line in fan `position`, or -1 where there is no such line.
    std::int64_t receiver(std::uint32_t led, unsigned position) const;
    bool lit(std::uint32_t led, unsigned position) const;
    // One byte per modelled LED: bit p set when the line of position p is lit.
    std::vector<std::uint8_t> masks() const;

private:
    const frame_description& description;
    const bool flicker_dark;
    std::vector<std::int32_t> x_offsets, y_offsets;
    const std::uint8_t* order;
    unsigned positions_;
    std::size_t led_count_;
};

// The version that decides how the controller spaces its fans: level 44 always works as
// 2.0.2.0, every other level as its description says.
std::array<std::uint8_t, 4> effective_config_version(const frame_description& description);

// Whether scan frames leave the controller run-length coded.
bool uses_run_length(const frame_description& description);

std::vector<std::int32_t> offset_table(std::uint8_t size, const std::array<std::int8_t, 16>& steps,
                                       bool stepped);

}  // namespace sim
