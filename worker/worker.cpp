/*
 * One thread loops through search, connection and scanning, while other threads set the mode and
 * copy results out. The thread hands over what it finds through the publish methods, and data_lock
 * guards both sides. wake_lock with its condition variable serves the waits, which a stop request
 * or, in drawing mode, a mode change cuts short. A failed read or a lost channel ends the
 * connection, and run() searches again after a pause.
 */
#include "worker/worker.h"

#include "worker/clock.h"
#include "worker/mode.h"
#include "worker/search.h"
#include "worker/session.h"

namespace velmora::orvisto {

using namespace std::chrono_literals;

worker::worker(located_table table) : table(std::move(table)), thread(&worker::run, this)
{
}

// The empty path still counts as a table file, so the search goes on to the entries instead of
// ending with no_table.
worker::worker(std::vector<controller_id> supported)
    : worker(located_table{{}, std::filesystem::path(), controller_table{std::move(supported), {}}})
{
}

worker::~worker()
{
    {
        // Set under the lock, so that a waiter cannot test the flag, miss the notification and
        // then sleep.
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
    // Taking the lock after the store is enough: a waiter that tested the old mode has released
    // the lock by sleeping, so the notification reaches it.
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

search_state worker::get_search_state() const
{
    std::lock_guard<std::mutex> hold(data_lock);
    return last_search;
}

template <typename Read>
bool worker::read_device(Read read) const
{
    // Held while `read` runs: run() must take the same lock to withdraw the device before it is
    // destroyed, so the pointer stays valid. `read` must not lock data_lock again.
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
    // A mode change also notifies, but the test looks only at the stop flag, so the pause goes on.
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
}

void worker::publish_sensors(sensor_lists& found)
{
    std::lock_guard<std::mutex> hold(data_lock);
    bad_senders.swap(found.senders);
    bad_receivers.swap(found.receivers);
}

void worker::publish_search(search_state seen)
{
    std::lock_guard<std::mutex> hold(data_lock);
    last_search = std::move(seen);
}

std::unique_ptr<session> worker::connect()
{
    search_result found = search_controller(table);
    std::unique_ptr<session> opened;
    if (!found.path.empty()) {
        opened = session::open(found.path, controller_in_use, stop_requested);
        if (!opened) {
            found.state.seen = search_state::finding::not_answering;
            found.state.node = found.path;
        }
    }
    // Published after success too, which replaces the reason left by an earlier failure.
    publish_search(std::move(found.state));
    return opened;
}

void worker::run()
{
    while (!stop_requested) {
        if (auto current = connect()) {
            // Read once, so that a change after this line still differs from `active` in
            // run_connection and is handled there.
            const std::int32_t active = mode;
            current->send_scan_mode(active);
            publish(&current->device());
            if (!stop_requested && current->read_reference_levels())
                run_connection(*current, active);
            // Has to come before `current` goes out of scope and closes the controller.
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
            // Only drawing has a scan mode of its own: going from mode 1 to 2 needs no call, from
            // 1 to 3 or back does.
            const bool scan_mode_changes = wanted == mode_drawing || active == mode_drawing;
            active = wanted;
            if (scan_mode_changes)
                current.send_scan_mode(active);
        }
        if (active == mode_drawing) {
            if (!wait_for_mode_change(active, ControllerGetChannel(current.device().controller)))
                return;
        } else if (!scan_pass(current)) {
            return;
        }
    }
}

bool worker::scan_pass(session& current)
{
    if (!current.read_frame())
        return false;
    // Other modes only count the frame, and the last lists stay as they were.
    if (mode.load() == 1)
        publish_sensors(current.analyse_frame());
    fps.count(now_ticks());
    return true;
}

}  // namespace velmora::orvisto
