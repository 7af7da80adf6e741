/*
 * Carries a scan frame from raw bytes to lists of bad LEDs. The prepare step must run first, as it
 * sizes the buffers and picks the coding for the connection; then each read goes through take, and
 * analyse decodes what take left in the buffer.
 */
#include "worker/frame_scan.h"

#include <algorithm>

#include "worker/scan_frame.h"

namespace velmora::orvisto {

void frame_scan::prepare(const DeviceInfo& info, const scan_config_block& scan_config)
{
    const bool stepped = uses_stepped_rule(scan_config.config_version());
    layout.x_offsets =
        build_offset_table(scan_config.x_fan_size(), scan_config.x_fan_steps(), stepped);
    layout.y_offsets =
        build_offset_table(scan_config.y_fan_size(), scan_config.y_fan_steps(), stepped);
    layout.x_count = info.x_count;
    layout.y_count = info.y_count;
    // The x fan size serves both axes from here on, while each offset table above has its own
    // size.
    layout.fan_size = info.x_fan_size;
    analysis.prepare(layout);
    run_length_frames = is_run_length_coded(info.protocol_level, scan_config.config_version());

    const std::uint32_t leds = layout.led_count();
    frame_buffer.assign(2 * std::size_t{leds}, 0);
    decode_scratch.assign(leds, 0);
    sensor_masks.assign(leds, 0);
    found.senders.reserve(leds);
    found.receivers.reserve(leds);
}

bool frame_scan::take(std::int32_t got)
{
    const auto capacity = static_cast<std::uint32_t>(frame_buffer.size());
    // Tested before the cast: -1 as an unsigned number would pass for a full buffer.
    if (got <= 0)
        return false;
    // With a buffer of 512 bytes, a length of 600 is cut to 512, and after a length of 100 bytes
    // 100 to 511 are cleared.
    frame_length = std::min<std::uint32_t>(capacity, static_cast<std::uint32_t>(got));
    // The buffer is reused: what this frame did not reach must read as zero.
    std::fill(frame_buffer.begin() + frame_length, frame_buffer.end(), 0);
    return true;
}

sensor_lists& frame_scan::analyse()
{
    decode_scan_frame(frame_buffer.data(), static_cast<std::uint32_t>(frame_buffer.size()),
                      run_length_frames, decode_scratch.data(), sensor_masks.data(),
                      layout.led_count());
    analysis.analyse(sensor_masks.data(), found.senders, found.receivers);
    return found;
}

}  // namespace velmora::orvisto
