/*
 * Decides how a controller codes its scan frames and unpacks either form into one integer per LED.
 */
#include "worker/scan_frame.h"

#include <algorithm>

#include "worker/run_length.h"

namespace velmora::orvisto {

bool is_run_length_coded(std::uint32_t protocol_level, const version& config_version)
{
    return protocol_level >= 44 && config_version[0] >= 2;
}

void decode_scan_frame(const std::uint8_t* frame, std::uint32_t length, bool run_length,
                       std::uint8_t* scratch, std::int32_t* masks, std::uint32_t led_count)
{
    // Clearing first gives 0 to LEDs after a short or broken-off frame, whose values decoded so
    // far are kept.
    std::fill_n(scratch, led_count, std::uint8_t{0});
    if (run_length)
        decode_run_length(scratch, led_count, frame, length);
    else
        std::copy_n(frame, std::min(led_count, length), scratch);
    std::copy_n(scratch, led_count, masks);
}

}  // namespace velmora::orvisto
