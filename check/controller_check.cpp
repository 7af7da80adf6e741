/*
 * Carries out one check from claim to result. It locks the path, opens a session, sets the scan
 * mode and reads the reference levels; only then is the result described, because it includes
 * those levels. collect_frames adds the scan to that same result. A step that fails ends the check
 * with a failure text in place of a result.
 */
#include "check/controller_check.h"

#include <atomic>

#include "check/controllers.h"
#include "check/device_lock.h"
#include "worker/session.h"

namespace velmora::orvisto::check {
namespace {

constexpr std::int32_t sensor_mode = 1;

check_result describe(const std::string& path, const std::vector<controller_id>& table,
                      session& current)
{
    check_result r;
    r.path = path;
    // The ids and model come from the device listing, matched by path. If no entry that opens
    // matches, they keep their defaults.
    for (const auto& device : vendor_page_devices(table))
        if (device.path == path && device.open_error == 0) {
            r.vendor_id = device.vendor_id;
            r.product_id = device.product_id;
            r.model = device.model.value_or("");
        }
    const connected_device& device = current.device();
    const description_blocks& blocks = current.description();
    r.info = device.info;
    r.config_version = blocks.scan_config.config_version();
    r.firmware_version = blocks.firmware_version;
    r.x_fan_size = blocks.scan_config.x_fan_size();
    r.y_fan_size = blocks.scan_config.y_fan_size();
    r.x_fan_steps = blocks.scan_config.x_fan_steps();
    r.y_fan_steps = blocks.scan_config.y_fan_steps();
    r.orientation = device.orientation;
    r.shield = device.shield.counts;
    r.layout = current.layout();
    r.reference_levels = current.reference_levels();
    return r;
}

}  // namespace

check_outcome check_controller(const std::string& path, const std::vector<controller_id>& table,
                               const collection_limits& limits, check_observer* observer)
{
    bool in_use = false;
    std::string error;
    // Declared before the session, so it is destroyed after it: the claim is held until the
    // controller is closed.
    const auto claim = device_lock::take(path, in_use, error);
    if (!claim)
        return {std::nullopt, in_use ? path + " is in use by another check" : error};

    // The session takes a stop flag; nothing sets this one, so the limits alone end a normal scan.
    const std::atomic<bool> never_stop{false};
    controller_slot slot;
    const auto current = session::open(path, slot, never_stop);
    if (!current)
        return {std::nullopt, "cannot open or describe the controller at " + path};
    current->send_scan_mode(sensor_mode);
    if (!current->read_reference_levels())
        return {std::nullopt, "the controller at " + path + " sent no reference levels"};

    check_outcome outcome{describe(path, table, *current), ""};
    if (observer)
        observer->described(*outcome.result, *current);
    // The partial result is dropped, but its frame count is passed on in the outcome.
    if (const auto failure = collect_frames(*current, limits, *outcome.result, observer))
        return {std::nullopt, *failure + " (" + path + ")", outcome.result->frames};
    return outcome;
}

}  // namespace velmora::orvisto::check
