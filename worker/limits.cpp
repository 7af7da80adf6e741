/*
 * Checks a controller's counts and fan sizes against fixed bounds before buffers are sized by
 * them.
 */
#include "worker/limits.h"

namespace velmora::orvisto {

bool plausible_geometry(const DeviceInfo& info, const scan_config_block& scan_config)
{
    // Computed in 64 bits so that huge counts cannot wrap to a small product. The 32-bit sum below
    // is reached only after both counts are bounded.
    const std::uint64_t lines = (std::uint64_t{info.x_count} + info.y_count) * info.x_fan_size;
    return info.x_count <= max_leds_per_axis && info.y_count <= max_leds_per_axis &&
           info.x_count + info.y_count > 0 && info.x_fan_size > 0 &&
           info.x_fan_size <= max_fan_size && info.y_fan_size <= max_fan_size &&
           lines <= max_line_count && scan_config.x_count() <= max_leds_per_axis &&
           scan_config.y_count() <= max_leds_per_axis;
}

}  // namespace velmora::orvisto
