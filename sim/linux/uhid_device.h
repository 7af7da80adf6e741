#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "hid/device.h"

namespace sim {

// What the kernel is told about a device made through /dev/uhid.
struct uhid_identity {
    std::string name;
    std::uint16_t vendor_id = 0;
    std::uint16_t product_id = 0;
    HID::bytes report_descriptor;
    std::string serial;  // the HID serial number (HID_UNIQ); empty: none
};

// Vendor collection with report id 4: 64-byte input and output reports, id byte included.
HID::bytes vendor_report_descriptor(std::uint16_t usage_page = 0xFF00);
// The boot-protocol mouse (generic desktop page): a device the controller search must skip.
HID::bytes boot_mouse_report_descriptor();

// A HID device of the running kernel (bus USB), backed by this process: output reports the
// host writes reach `on_output` (report id first) on the device's own thread; input reports
// go out through `send_input`. Only code that runs as root in a test machine makes these.
class uhid_device {
public:
    using output_handler = std::function<void(const HID::bytes& report)>;

    // Throws std::system_error when /dev/uhid cannot be opened or refuses the device.
    uhid_device(const uhid_identity& identity, output_handler on_output);
    ~uhid_device();
    uhid_device(const uhid_device&) = delete;
    uhid_device& operator=(const uhid_device&) = delete;

    // One input report, report id first. False once unplugged or when the kernel refuses it.
    bool send_input(const HID::bytes& report);
    // Removes the device from the kernel, as pulling the cable would; later calls do nothing.
    void unplug();
    bool unplugged() const { return gone; }
    // How often the kernel has opened the device: each first open of its hidraw node, the
    // moment a real device would wake up.
    int opens() const { return opened; }

private:
    void run();
    void handle_event();
    bool send_event(const void* event, std::size_t size);

    int uhid = -1;
    int wake = -1;
    output_handler on_output;
    std::mutex write_lock;
    std::atomic<bool> gone{false};
    std::atomic<int> opened{0};
    std::thread events;
};

}  // namespace sim
