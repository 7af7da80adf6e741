/*
 * Opens a controller, reads what describes it and readies the scan; a session leaves open() only
 * when these steps succeeded. An earlier return drops the half-made session, and the
 * connected_device in it closes the controller through its slot.
 */
#include "worker/session.h"

#include "worker/limits.h"
#include "worker/mode.h"

namespace velmora::orvisto {

connected_device::~connected_device()
{
    if (controller)
        slot->close(controller);
}

std::unique_ptr<session> session::open(const std::string& path, controller_slot& slot,
                                       const std::atomic<bool>& stop)
{
    std::unique_ptr<session> opened(new session);
    opened->connected.controller = slot.open(path.c_str());
    opened->connected.slot = &slot;
    // Each request may wait out its time-out: a stop request skips the ones still to come.
    if (!opened->connected.controller || stop || !opened->describe(stop) || stop)
        return nullptr;
    return opened;
}

bool session::describe(const std::atomic<bool>& stop)
{
    DeviceInfo& info = connected.info;
    info.size = sizeof(DeviceInfo);
    // Each step feeds the next: the device info goes into the reading of the blocks, and both are
    // needed to judge the geometry.
    if (!ControllerGetDeviceInfo(connected.controller, &info) ||
        !blocks.read(connected.controller, info, stop) ||
        !plausible_geometry(info, blocks.scan_config))
        return false;
    const scan_config_block& geometry = blocks.scan_config;
    connected.shield = {geometry.x_count(), geometry.y_count(), blocks.shield_config.counts()};
    connected.orientation = blocks.scheme[0];
    scan.prepare(info, geometry);
    return true;
}

void session::send_scan_mode(std::int32_t for_mode)
{
    const std::uint32_t scan_mode = for_mode == mode_drawing ? 2 : 4;
    const DeviceInfo& info = connected.info;
    if (info.protocol_level >= 60) {
        ControllerSetScanMode(connected.controller, scan_mode);
    } else if (info.protocol_level >= 44 && scan_mode == 4) {
        ConfigInfo config{};
        config.size = sizeof(ConfigInfo);
        ControllerGetConfig(connected.controller, &config);
    }
}

bool session::read_reference_levels()
{
    const DeviceInfo& info = connected.info;
    // One byte per LED and fan position: 100 + 60 LEDs with a fan of 5 give 800.
    levels.assign(std::size_t{info.x_count + info.y_count} * info.x_fan_size, 0);
    return ControllerReadReferenceLevels(connected.controller, levels.data(),
                                         static_cast<std::uint32_t>(levels.size())) >= 1;
}

}  // namespace velmora::orvisto
