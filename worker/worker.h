#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "protocol/controller.h"
#include "worker/analysis.h"
#include "worker/config_blocks.h"
#include "worker/controller_slot.h"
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

// The worker's hold on one open controller. Dropping it stops the scan and closes it.
struct connected_device {
    Controller* controller = nullptr;
    DeviceInfo info{};
    controller_slot& slot;  // opens and closes `controller`

    explicit connected_device(controller_slot& slot) : slot(slot) {}
    ~connected_device();
    connected_device(const connected_device&) = delete;
    connected_device& operator=(const connected_device&) = delete;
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

    // The controller's description blocks; read them only while connected().
    const scan_config_block& get_scan_config() const { return scan_config; }
    const shield_config_block& get_shield_config() const { return shield_config; }
    std::uint8_t scheme_orientation() const { return scheme[0]; }

private:
    void run();
    void run_connection(connected_device& connected, std::int32_t active);
    bool read_reference_levels(connected_device& connected);
    // Returns false when the event read failed and the device must be dropped.
    bool scan_pass(connected_device& connected);
    void publish(connected_device* connected);
    // Waits up to `ms` or until a stop request.
    void pause(std::chrono::milliseconds ms);
    // Waits until the mode leaves `active` or a stop is requested (true), or until the
    // controller behind `channel` is gone (false).
    bool wait_for_mode_change(std::int32_t active, const Channel* channel);

    // Discovery and connection.
    std::vector<std::string> find_controller_paths() const;
    std::unique_ptr<connected_device> connect();
    bool read_geometry(connected_device& connected);
    void send_scan_mode(connected_device& connected, std::int32_t for_mode);

    // Scan frames.
    void build_offset_tables();
    void prepare_scan(const DeviceInfo& info);
    void process_frame(const std::uint8_t* frame, std::uint32_t length);
    void decode_frame(const std::uint8_t* frame, std::uint32_t length);
    void analyse_sensors(const std::uint8_t* frame, std::uint32_t length);

    const std::vector<controller_id> supported;
    std::atomic<connected_device*> device{nullptr};
    std::atomic<bool> stop_requested{false};
    controller_slot controller_in_use;
    std::atomic<std::int32_t> mode{1};
    mutable std::mutex data_lock;
    std::mutex wake_lock;
    std::condition_variable wake;
    frame_rate fps;

    // Written by connect only while `device` is null.
    scan_config_block scan_config;
    shield_config_block shield_config;
    version firmware_version{};
    std::array<std::uint8_t, 337> scheme{};
    std::array<std::uint8_t, 41> scheme_name{};

    // What is_shield_sensor needs, published with `device` (data_lock): the GUI asks while
    // the next connection may already be rewriting the blocks above.
    struct shield_geometry {
        std::uint32_t x_count = 0;
        std::uint32_t y_count = 0;
        shield_counts counts{};
    } published_shield;

    std::vector<std::uint32_t> bad_senders;      // data_lock
    std::vector<std::uint32_t> bad_receivers;    // data_lock
    std::vector<std::uint8_t> reference_levels;  // data_lock while replaced
    std::uint32_t line_count = 0;

    // Worker thread only; sized at connection so that a frame allocates nothing.
    fan_layout layout;
    sensor_analysis analysis;
    bool run_length_frames = false;
    std::vector<std::uint8_t> frame_buffer;
    std::vector<std::uint8_t> decode_scratch;
    std::vector<std::int32_t> sensor_masks;
    std::vector<std::uint32_t> next_senders;
    std::vector<std::uint32_t> next_receivers;

    std::thread thread;  // last: starts once every field above is ready
};

}  // namespace velmora::orvisto
