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
#include "worker/controller_table.h"
#include "worker/frame_rate.h"

namespace velmora::orvisto {

struct connected_device;
class session;

// The one object that talks to the controller. Its thread searches, connects and analyses,
// one session per connection; the GUI thread only sets the mode and copies results and the
// connected controller's description out.
class worker {
public:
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

    bool connected() const { return device.load() != nullptr; }
    std::uint32_t frames_per_second() const { return fps.frames_per_second(); }

private:
    void run();
    std::unique_ptr<session> connect() const;
    void run_connection(session& current, std::int32_t active);
    // Returns false when the event read failed and the session is over.
    bool scan_pass(session& current);
    void publish(connected_device* connected);
    void publish_sensors(sensor_lists& found);
    // Calls `read` on the published device under data_lock; false while there is none.
    template <typename Read>
    bool read_device(Read read) const;
    // Waits up to `ms` or until a stop request.
    void pause(std::chrono::milliseconds ms);
    // Waits until the mode leaves `active` or a stop is requested.
    void wait_for_mode_change(std::int32_t active);

    const std::vector<controller_id> supported;
    // The current session's device: published, withdrawn and read through under data_lock.
    std::atomic<connected_device*> device{nullptr};
    std::atomic<bool> stop_requested{false};
    std::atomic<std::int32_t> mode{1};
    mutable std::mutex data_lock;
    std::mutex wake_lock;
    std::condition_variable wake;
    frame_rate fps;
    // Kept over a loss, so that the last result stays on the screen.
    std::vector<std::uint32_t> bad_senders;    // data_lock
    std::vector<std::uint32_t> bad_receivers;  // data_lock

    std::thread thread;  // last: starts once every field above is ready
};

}  // namespace velmora::orvisto
