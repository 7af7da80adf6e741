#include "worker/worker.h"

#include <algorithm>

namespace velmora::orvisto {

using namespace std::chrono_literals;

worker::worker(std::vector<controller_id> supported)
    : supported(std::move(supported)),
      thread(&worker::run, this)
{
}

worker::~worker()
{
    {
        std::lock_guard<std::mutex> hold(wake_lock);
        stop_requested = true;
    }
    wake.notify_all();
    // A controller that is slow, silent or streams nothing would keep the thread waiting.
    controller_in_use.stop();
    thread.join();
}

void worker::set_mode(std::int32_t new_mode)
{
    mode = new_mode;
    std::lock_guard<std::mutex> hold(wake_lock);
    wake.notify_all();
}

sensor_lists worker::get_bad_sensors() const
{
    std::lock_guard<std::mutex> hold(data_lock);
    return {bad_senders, bad_receivers};
}

bool worker::get_device_info(DeviceInfo& out) const
{
    std::lock_guard<std::mutex> hold(data_lock);
    const connected_device* current = device.load();
    if (!current)
        return false;
    out = current->info;
    return true;
}

bool worker::is_shield_sensor(bool /*axis*/, std::uint32_t index) const
{
    std::unique_lock<std::mutex> hold(data_lock);
    const shield_geometry shield = published_shield;
    hold.unlock();
    return is_shield_index(shield.counts, shield.x_count, shield.y_count, index);
}

void worker::pause(std::chrono::milliseconds ms)
{
    std::unique_lock<std::mutex> hold(wake_lock);
    wake.wait_for(hold, ms, [this] { return stop_requested.load(); });
}

bool worker::wait_for_mode_change(std::int32_t active, const Channel* channel)
{
    std::unique_lock<std::mutex> hold(wake_lock);
    // Nothing is read from the controller meanwhile: only its channel tells of an unplug.
    while (!wake.wait_for(hold, 100ms, [&] { return stop_requested || mode != active; }))
        if (!ChannelConnected(channel))
            return false;
    return true;
}

void worker::publish(connected_device* connected)
{
    std::lock_guard<std::mutex> hold(data_lock);
    device = connected;
    if (connected)
        published_shield = {scan_config.x_count(), scan_config.y_count(), shield_config.counts()};
}

void worker::run()
{
    while (!stop_requested) {
        auto connected = connect();
        if (!connected) {
            pause(500ms);
            continue;
        }
        const std::int32_t active = mode;
        send_scan_mode(*connected, active);
        prepare_scan(connected->info);
        publish(connected.get());
        const bool described = !stop_requested && read_reference_levels(*connected);
        if (described)
            run_connection(*connected, active);
        publish(nullptr);
        connected.reset();
        if (described)
            pause(500ms);
    }
}

bool worker::read_reference_levels(connected_device& connected)
{
    const DeviceInfo& info = connected.info;
    const std::uint32_t lines = (info.x_count + info.y_count) * info.x_fan_size;
    if (lines != line_count) {
        line_count = lines;
        std::lock_guard<std::mutex> hold(data_lock);
        reference_levels.resize(lines);
    }
    std::vector<std::uint8_t> levels(lines);
    if (ControllerReadReferenceLevels(connected.controller, levels.data(), lines) < 1)
        return false;
    std::lock_guard<std::mutex> hold(data_lock);
    std::copy(levels.begin(), levels.end(), reference_levels.begin());
    return true;
}

void worker::run_connection(connected_device& connected, std::int32_t active)
{
    while (!stop_requested) {
        const std::int32_t wanted = mode;
        if (wanted != active) {
            const bool scan_mode_changes = wanted == 3 || active == 3;
            active = wanted;
            if (scan_mode_changes)
                send_scan_mode(connected, active);
        }
        if (active == 3) {
            if (!wait_for_mode_change(active, ControllerGetChannel(connected.controller)))
                return;
        } else if (!scan_pass(connected)) {
            return;
        }
    }
}

bool worker::scan_pass(connected_device& connected)
{
    const auto capacity = static_cast<std::uint32_t>(frame_buffer.size());
    const std::int32_t got =
        ControllerReadScanFrame(connected.controller, frame_buffer.data(), capacity);
    if (got <= 0)
        return false;
    // The buffer is reused: what this frame did not reach must read as zero.
    std::fill(frame_buffer.begin() + std::min<std::uint32_t>(capacity, got), frame_buffer.end(), 0);
    process_frame(frame_buffer.data(), capacity);
    return true;
}

}  // namespace velmora::orvisto
