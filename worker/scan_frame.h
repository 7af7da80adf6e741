#pragma once

#include <cstdint>

#include "worker/config_blocks.h"

namespace velmora::orvisto {

// Level 44 and later controllers with a version 2 or later geometry send run-length frames.
bool is_run_length_coded(std::uint32_t protocol_level, const version& config_version);

// Turns one scan frame into one mask per LED (`led_count` entries); LEDs the frame does
// not reach get 0. `scratch` holds `led_count` bytes.
void decode_scan_frame(const std::uint8_t* frame, std::uint32_t length, bool run_length,
                       std::uint8_t* scratch, std::int32_t* masks, std::uint32_t led_count);

}  // namespace velmora::orvisto
