#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "vendor/controller.h"
#include "worker/controller_table.h"
#include "worker/frame_rate.h"
#include "worker/shield.h"

namespace velmora::orvisto {

// LED indices of the bad senders and bad receivers, each ascending.
struct sensor_lists {
    std::vector<std::uint32_t> senders;
    std::vector<std::uint32_t> receivers;

    bool operator==(const sensor_lists& other) const
    {
        return senders == other.senders && receivers == other.receivers;
    }
    bool operator!=(const sensor_lists& other) const { return !(*this == other); }
};

// The worker's hold on one open controller.
struct connected_device {
    Controller* controller = nullptr;
    DeviceInfo info{};

};

// The one object that talks to the controller. Its thread searches, connects and
// analyses; the GUI thread only sets the mode and copies results out.
class worker {
public:
    explicit worker(std::vector<controller_id> supported);
    ~worker();
    worker(const worker&) = delete;
    worker& operator=(const worker&) = delete;

    void set_mode(std::int32_t new_mode);
    sensor_lists get_bad_sensors() const;
    bool get_device_info(DeviceInfo& out) const;
    bool is_shield_sensor(bool axis, std::uint32_t index) const;

    bool connected() const { return device.load() != nullptr; }
    std::uint32_t frames_per_second() const { return fps.frames_per_second(); }

private:
    void run();
    std::unique_ptr<connected_device> connect();
    // Waits up to `ms` or until a stop or mode change wakes the thread.
    void pause(std::chrono::milliseconds ms);

    const std::vector<controller_id> supported;
    std::atomic<connected_device*> device{nullptr};
    std::atomic<bool> stop_requested{false};
    std::atomic<std::int32_t> mode{1};
    mutable std::mutex data_lock;
    std::mutex wake_lock;
    std::condition_variable wake;
    frame_rate fps;

    std::uint32_t x_count = 0;
    std::uint32_t y_count = 0;
    shield_counts shield{};
    std::vector<std::uint32_t> bad_senders;
    std::vector<std::uint32_t> bad_receivers;

    std::thread thread;  // last: starts once every field above is ready
};

}  // namespace velmora::orvisto
