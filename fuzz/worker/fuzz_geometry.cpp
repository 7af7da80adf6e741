// A controller describes its own geometry (the device description and data area 2) and
// then sends frames shaped by it: whatever it claims, the worker either refuses it or
// builds tables, decodes and analyses within the buffers it sized from that claim.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "worker/analysis.h"
#include "worker/geometry.h"
#include "worker/limits.h"
#include "worker/scan_frame.h"

using namespace velmora::orvisto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DeviceInfo info{};
    scan_config_block scan_config;
    if (size < sizeof info + scan_config.bytes.size())
        return 0;
    std::memcpy(&info, data, sizeof info);
    std::copy_n(data + sizeof info, scan_config.bytes.size(), scan_config.bytes.begin());
    const std::uint8_t* frame = data + sizeof info + scan_config.bytes.size();
    const auto frame_length =
        static_cast<std::uint32_t>(size - sizeof info - scan_config.bytes.size());
    if (!plausible_geometry(info, scan_config))
        return 0;

    const bool stepped = uses_stepped_rule(scan_config.config_version());
    fan_layout layout;
    layout.x_count = info.x_count;
    layout.y_count = info.y_count;
    layout.fan_size = info.x_fan_size;
    layout.x_offsets =
        build_offset_table(scan_config.x_fan_size(), scan_config.x_fan_steps(), stepped);
    layout.y_offsets =
        build_offset_table(scan_config.y_fan_size(), scan_config.y_fan_steps(), stepped);
    sensor_analysis analysis;
    analysis.prepare(layout);

    const std::uint32_t leds = layout.led_count();
    std::vector<std::uint8_t> scratch(leds);
    std::vector<std::int32_t> masks(leds);
    decode_scan_frame(frame, frame_length,
                      is_run_length_coded(info.protocol_level, scan_config.config_version()),
                      scratch.data(), masks.data(), leds);
    std::vector<std::uint32_t> bad_senders, bad_receivers;
    analysis.analyse(masks.data(), bad_senders, bad_receivers);
    return 0;
}
