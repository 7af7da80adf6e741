/*
 * Takes a controller from discovery to a checked description that the worker can use. Paths are
 * enumerated, the first is opened through the shared slot, and its device record and then its
 * geometry are read into the worker's members. A failed step or a stop request ends the attempt
 * with null, and the connection object closes whatever was already open. The mode request is
 * separate and chosen by the controller's protocol level.
 */
#include <memory>

#include "worker/limits.h"
#include "worker/worker.h"

namespace velmora::orvisto {

// Also runs when connect gives up early, where `controller` is still null if the open failed.
connected_device::~connected_device()
{
    if (controller)
        slot.close(controller);
}

std::vector<std::string> worker::find_controller_paths() const
{
    const std::unique_ptr<FilterList, decltype(&FilterListFree)> filters(FilterListCreate(),
                                                                         &FilterListFree);
    for (const auto& id : supported)
        FilterListAdd(filters.get(), id.vendor_id, id.product_id);
    const std::unique_ptr<PathList, decltype(&PathListFree)> found(ChannelEnumerate(filters.get()),
                                                                   &PathListFree);
    std::vector<std::string> paths;
    while (PathListHasNext(found.get()))
        if (const char* path = PathListNext(found.get()))
            paths.emplace_back(path);
    return paths;
}

std::unique_ptr<connected_device> worker::connect()
{
    const auto paths = find_controller_paths();
    if (paths.empty())
        return nullptr;
    // Made before the open, so that each early return below closes the controller through the
    // destructor.
    auto connected = std::make_unique<connected_device>(controller_in_use);
    connected->controller = controller_in_use.open(paths.front().c_str());
    // Each request may wait out its time-out: a stop request skips the ones still to come.
    if (!connected->controller || stop_requested)
        return nullptr;
    connected->info.size = sizeof(DeviceInfo);
    // The order matters: plausible_geometry also checks the counts in `scan_config`, which
    // read_geometry has just filled. The last test catches a stop that arrived during the reads.
    if (!ControllerGetDeviceInfo(connected->controller, &connected->info) ||
        !read_geometry(*connected) || !plausible_geometry(connected->info, scan_config) ||
        stop_requested)
        return nullptr;
    return connected;
}

bool worker::read_geometry(connected_device& connected)
{
    const DeviceInfo& info = connected.info;
    if (info.protocol_level < 60) {
        // An older controller describes one spacing per axis and no version: what an
        // earlier controller left in the block would bend its fan tables and decoding.
        scan_config = scan_config_block{};
        if (info.protocol_level == 44)
            scan_config.set_config_version({2, 0, 2, 0});
        // The block has one byte for each of these values. A fan size above 255 would lose its
        // high bits here, but plausible_geometry checks the full value in `info` and refuses it.
        scan_config.set_first_steps(static_cast<std::uint8_t>(info.x_fan_step),
                                    static_cast<std::uint8_t>(info.y_fan_step));
        scan_config.set_fan_sizes(static_cast<std::uint8_t>(info.x_fan_size),
                                  static_cast<std::uint8_t>(info.y_fan_size));
        scan_config.set_counts(info.x_count, info.y_count);
        shield_config.bytes.fill(0);
        return true;
    }
    Channel* channel = ControllerGetChannel(connected.controller);
    // The block's own size bounds the read, and any positive result counts as success, even for a
    // short area.
    const auto read = [this, channel](std::uint16_t area, auto& block) {
        return !stop_requested && ChannelReadArea(channel, area, block.data(),
                                                  static_cast<std::uint32_t>(block.size())) > 0;
    };
    return read(2, scan_config.bytes) && read(3, shield_config.bytes) && read(4, scheme) &&
           read(1, scheme_name) && read(10, firmware_version);
}

void worker::send_scan_mode(connected_device& connected, std::int32_t for_mode)
{
    // Mode 3 sends 2 and all other modes send 4. Level 60 and later are told so directly; levels
    // 44 to 59 get a configuration request, and only for 4; lower levels get nothing.
    const std::uint32_t scan_mode = for_mode == 3 ? 2 : 4;
    if (connected.info.protocol_level >= 60) {
        ControllerSetScanMode(connected.controller, scan_mode);
    } else if (connected.info.protocol_level >= 44 && scan_mode == 4) {
        ConfigInfo config{};
        config.size = sizeof(ConfigInfo);
        ControllerGetConfig(connected.controller, &config);
    }
}

}  // namespace velmora::orvisto
