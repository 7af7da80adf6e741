#include "worker/worker.h"

namespace velmora::orvisto {

using namespace std::chrono_literals;

worker::worker(std::vector<controller_id> supported)
    : supported(std::move(supported)), thread(&worker::run, this)
{
}

worker::~worker()
{
    {
        std::lock_guard<std::mutex> hold(wake_lock);
        stop_requested = true;
    }
    wake.notify_all();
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
    return is_shield_index(shield, x_count, y_count, index);
}

void worker::pause(std::chrono::milliseconds ms)
{
    std::unique_lock<std::mutex> hold(wake_lock);
    wake.wait_for(hold, ms, [this] { return stop_requested.load(); });
}

std::unique_ptr<connected_device> worker::connect()
{
    return nullptr;
}

void worker::run()
{
    while (!stop_requested) {
        if (auto connected = connect()) {
            (void)connected;
        }
        pause(500ms);
    }
}

}  // namespace velmora::orvisto
