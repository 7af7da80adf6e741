#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "protocol/controller.h"
#include "worker/analysis.h"
#include "worker/controller_slot.h"
#include "worker/controller_table.h"
#include "worker/frame_rate.h"
#include "worker/mode.h"
#include "worker/search_state.h"

namespace velmora::orvisto {

struct connected_device;
class session;

// The one object that talks to the controller. Its thread searches, connects and analyses,
// one session per connection; the GUI thread only sets the mode and copies results and the
// connected controller's description out.
class worker {
public:
    // Searches for the controllers that `table` lists.
    explicit worker(located_table table);
    // A table that the program gives, read from no file.
    explicit worker(std::vector<controller_id> supported);
    ~worker();
    worker(const worker&) = delete;
    worker& operator=(const worker&) = delete;

    void set_mode(std::int32_t new_mode);
    sensor_lists get_bad_sensors() const;
    // The same copied into `out`, whose storage is reused: the GUI asks on every tick.
    void get_bad_sensors(sensor_lists& out) const;
    // The connected controller's description; false while none is connected.
    bool get_device_info(DeviceInfo& out) const;
    // First byte of the layout record (data area 4); 0 for controllers below level 60.
    bool get_orientation(std::uint8_t& out) const;
    // Whether the connected frame's shielding covers LED `index` (false while none is
    // connected). `axis` takes no part.
    bool is_shield_sensor(bool axis, std::uint32_t index) const;
    // What the last search saw: why no controller is connected.
    search_state get_search_state() const;

    bool connected() const { return device.load() != nullptr; }
    std::uint32_t frames_per_second() const { return fps.frames_per_second(); }

private:
    void run();
    std::unique_ptr<session> connect();
    void run_connection(session& current, std::int32_t active);
    // Returns false when the event read failed and the session is over.
    bool scan_pass(session& current);
    void publish(connected_device* connected);
    void publish_sensors(sensor_lists& found);
    void publish_search(search_state seen);
    // Calls `read` on the published device under data_lock; false while there is none.
    template <typename Read>
    bool read_device(Read read) const;
    // Waits up to `ms` or until a stop request.
    void pause(std::chrono::milliseconds ms);
    // Waits until the mode leaves `active` or a stop is requested (true), or until the
    // controller behind `channel` is gone (false).
    bool wait_for_mode_change(std::int32_t active, const Channel* channel);

    const located_table table;
    // The current session's device: published, withdrawn and read through under data_lock.
    std::atomic<connected_device*> device{nullptr};
    std::atomic<bool> stop_requested{false};
    controller_slot controller_in_use;
    std::atomic<std::int32_t> mode{mode_sensor};
    mutable std::mutex data_lock;
    std::mutex wake_lock;
    std::condition_variable wake;
    frame_rate fps;
    // Kept over a loss, so that the last result stays on the screen.
    std::vector<std::uint32_t> bad_senders;    // data_lock
    std::vector<std::uint32_t> bad_receivers;  // data_lock
    search_state last_search;                  // data_lock

    std::thread thread;  // last: starts once every field above is ready
};

}  // namespace velmora::orvisto
