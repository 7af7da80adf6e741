#pragma once

#include <string>

#include "check/findings.h"
#include "check/result.h"

namespace velmora::orvisto::check {

// A picture of the frame as the controller counts its LEDs (Y-axis LED 1 at the bottom,
// X-axis LED 1 at the left; the mounting orientation is not applied): receivers along
// the left and top edges, senders along the right and bottom edges, every LED coloured by
// its state and the bad ones numbered, and the reference level of every line as a strip
// inside the sender edges. One SVG document.
std::string draw_svg(const check_result& result, const findings& found);

}  // namespace velmora::orvisto::check
