#pragma once

#include <cstdint>

#include "protocol/controller.h"
#include "protocol/framing.h"
#include "protocol/reassembly.h"
#include "worker/config_blocks.h"

namespace velmora::orvisto {

// Real frames have at most a few thousand LEDs per axis; the fan size field of the
// geometry area is one byte.
constexpr std::uint32_t max_leds_per_axis = 8192;
constexpr std::uint32_t max_fan_size = 255;
// The reference levels come in one message, one byte per line: a frame with more lines
// than the longest message holds could never deliver them.
constexpr std::uint32_t max_line_count =
    zundrel::vendor::Reassembly::maxFragments * zundrel::vendor::fragmentPayloadSize;

// Whether a controller's description is one the worker can size its buffers by and read
// the reference levels of: at least one LED and one line per LED, and nothing beyond the
// bounds above.
bool plausible_geometry(const DeviceInfo& info, const scan_config_block& scan_config);

}  // namespace velmora::orvisto
