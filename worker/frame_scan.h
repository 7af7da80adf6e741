#pragma once

#include <cstdint>
#include <vector>

#include "protocol/controller.h"
#include "worker/analysis.h"
#include "worker/config_blocks.h"
#include "worker/geometry.h"

namespace velmora::orvisto {

// The way of one connection's scan frames to its bad LEDs: a frame buffer sized by the
// device, the coding its level and version call for, and the lines of every LED worked
// out once, so that a frame allocates nothing.
class frame_scan {
public:
    void prepare(const DeviceInfo& info, const scan_config_block& scan_config);
    // Reads the next scan frame through `read_event(out, capacity)`, which copies at most
    // `capacity` bytes and gives the frame's whole length, or 0 or less when the read
    // failed; false then.
    template <class ReadEvent>
    bool read(ReadEvent read_event)
    {
        return take(
            read_event(frame_buffer.data(), static_cast<std::uint32_t>(frame_buffer.size())));
    }
    // The bad senders and receivers of the last frame read. The lists are the scan's own,
    // for the caller to swap with the ones it publishes.
    sensor_lists& analyse();

    const fan_layout& fan() const { return layout; }
    // A copy of the last scan frame as the controller sent it, cut to the buffer's size.
    std::vector<std::uint8_t> last_frame() const
    {
        return {frame_buffer.begin(), frame_buffer.begin() + frame_length};
    }

private:
    bool take(std::int32_t got);

    fan_layout layout;
    sensor_analysis analysis;
    bool run_length_frames = false;
    std::vector<std::uint8_t> frame_buffer;
    std::uint32_t frame_length = 0;
    std::vector<std::uint8_t> decode_scratch;
    std::vector<std::int32_t> sensor_masks;
    sensor_lists found;
};

}  // namespace velmora::orvisto
