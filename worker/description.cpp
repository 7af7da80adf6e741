#include "worker/description.h"

namespace velmora::orvisto {

bool description_blocks::read(Controller* controller, const DeviceInfo& info,
                              const std::atomic<bool>& stop)
{
    if (info.protocol_level < 60) {
        take_geometry_of(info);
        return true;
    }
    Channel* channel = ControllerGetChannel(controller);
    // Each read may wait out its time-out: a stop request skips the ones still to come.
    const auto read_area = [&](std::uint16_t area, auto& block) {
        return !stop && ChannelReadArea(channel, area, block.data(),
                                        static_cast<std::uint32_t>(block.size())) > 0;
    };
    return read_area(2, scan_config.bytes) && read_area(3, shield_config.bytes) &&
           read_area(4, scheme) && read_area(1, scheme_name) && read_area(10, firmware_version);
}

// One spacing per axis and no version, except that level 44 fans are those of 2.0.2.0.
void description_blocks::take_geometry_of(const DeviceInfo& info)
{
    if (info.protocol_level == 44)
        scan_config.set_config_version({2, 0, 2, 0});
    scan_config.set_first_steps(static_cast<std::uint8_t>(info.x_fan_step),
                                static_cast<std::uint8_t>(info.y_fan_step));
    scan_config.set_fan_sizes(static_cast<std::uint8_t>(info.x_fan_size),
                              static_cast<std::uint8_t>(info.y_fan_size));
    scan_config.set_counts(info.x_count, info.y_count);
}

}  // namespace velmora::orvisto
