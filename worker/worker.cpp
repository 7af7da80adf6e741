#include "worker/worker.h"

#include "worker/clock.h"
#include "worker/discovery.h"
#include "worker/session.h"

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
    {
        // A controller that streams nothing would keep the thread in its event read.
        std::lock_guard<std::mutex> hold(data_lock);
        if (const connected_device* current = device.load())
            ChannelInterruptEvents(ControllerGetChannel(current->controller));
    }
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
    sensor_lists lists;
    get_bad_sensors(lists);
    return lists;
}

void worker::get_bad_sensors(sensor_lists& out) const
{
    std::lock_guard<std::mutex> hold(data_lock);
    out.senders.assign(bad_senders.begin(), bad_senders.end());
    out.receivers.assign(bad_receivers.begin(), bad_receivers.end());
}

template <typename Read>
bool worker::read_device(Read read) const
{
    std::lock_guard<std::mutex> hold(data_lock);
    const connected_device* current = device.load();
    if (!current)
        return false;
    read(*current);
    return true;
}

bool worker::get_device_info(DeviceInfo& out) const
{
    return read_device([&](const connected_device& current) { out = current.info; });
}

bool worker::get_orientation(std::uint8_t& out) const
{
    return read_device([&](const connected_device& current) { out = current.orientation; });
}

bool worker::is_shield_sensor(bool /*axis*/, std::uint32_t index) const
{
    bool covered = false;
    read_device([&](const connected_device& current) { covered = current.shield.covers(index); });
    return covered;
}

void worker::pause(std::chrono::milliseconds ms)
{
    std::unique_lock<std::mutex> hold(wake_lock);
    wake.wait_for(hold, ms, [this] { return stop_requested.load(); });
}

void worker::wait_for_mode_change(std::int32_t active)
{
    std::unique_lock<std::mutex> hold(wake_lock);
    wake.wait(hold, [&] { return stop_requested.load() || mode.load() != active; });
}

void worker::publish(connected_device* connected)
{
    std::lock_guard<std::mutex> hold(data_lock);
    device = connected;
}

void worker::publish_sensors(sensor_lists& found)
{
    std::lock_guard<std::mutex> hold(data_lock);
    bad_senders.swap(found.senders);
    bad_receivers.swap(found.receivers);
}

std::unique_ptr<session> worker::connect() const
{
    const auto paths = find_controller_paths(supported);
    if (paths.empty())
        return nullptr;
    return session::open(paths.front(), stop_requested);
}

void worker::run()
{
    while (!stop_requested) {
        if (auto current = connect()) {
            const std::int32_t active = mode;
            current->send_scan_mode(active);
            publish(&current->device());
            if (!stop_requested && current->read_reference_levels())
                run_connection(*current, active);
            publish(nullptr);
        }
        // Also after a failed reference read: a controller that fails the same way at
        // every attempt must not keep the worker busy.
        pause(500ms);
    }
}

void worker::run_connection(session& current, std::int32_t active)
{
    while (!stop_requested) {
        const std::int32_t wanted = mode;
        if (wanted != active) {
            const bool scan_mode_changes = wanted == 3 || active == 3;
            active = wanted;
            if (scan_mode_changes)
                current.send_scan_mode(active);
        }
        if (active == 3)
            wait_for_mode_change(active);
        else if (!scan_pass(current))
            return;
    }
}

bool worker::scan_pass(session& current)
{
    if (!current.read_frame())
        return false;
    if (mode.load() == 1)
        publish_sensors(current.analyse_frame());
    fps.count(now_ticks());
    return true;
}

}  // namespace velmora::orvisto
