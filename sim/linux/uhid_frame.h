#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "sim/linux/uhid_device.h"
#include "sim/touch_frame.h"

namespace sim {

// A virtual touch frame made a HID device of the running kernel (identity and usage page
// from its description, the description's name as HID name): output reports the host writes
// reach the frame, and every report the frame sends goes out as an input report. When the
// frame is unplugged, the kernel's device goes too.
class uhid_frame {
public:
    // Sees every report on its way: an output report the host wrote (`from_host`), or an
    // input report the kernel took. Called on the device's and the pump's threads.
    using traffic_observer = std::function<void(bool from_host, const HID::bytes& report)>;

    explicit uhid_frame(std::shared_ptr<touch_frame> frame, traffic_observer observer = {});
    ~uhid_frame();
    uhid_frame(const uhid_frame&) = delete;
    uhid_frame& operator=(const uhid_frame&) = delete;

    touch_frame& frame() { return *frame_; }
    int opens() const { return device.opens(); }

private:
    void pump();

    std::shared_ptr<touch_frame> frame_;
    traffic_observer observer;
    uhid_device device;
    std::atomic<bool> stopping{false};
    std::thread pumping;
};

}  // namespace sim
