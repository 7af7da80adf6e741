#pragma once

#include <cstdint>
#include <string>

#include "check/findings.h"

namespace velmora::orvisto::check {

const std::string& colour_of(led_state state);
const std::string& name_of(led_state state);
// From red (0) over yellow to green (255).
std::string level_colour(std::uint8_t level);
extern const std::string no_line_colour;

}  // namespace velmora::orvisto::check
