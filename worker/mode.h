#pragma once

#include <cstdint>

namespace velmora::orvisto {

// What the worker reads from the controller, and so which screen the frame can show. The
// frame accepts only the first three; line test is a menu target that is always refused.
enum : std::int32_t {
    mode_sensor = 1,
    mode_fps_test = 2,
    mode_drawing = 3,
    mode_line_test = 5,
};

}  // namespace velmora::orvisto
