#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "protocol/controller.h"
#include "worker/analysis.h"
#include "worker/controller_slot.h"
#include "worker/description.h"
#include "worker/frame_scan.h"
#include "worker/shield.h"

namespace velmora::orvisto {

// The worker's hold on one open controller and what the GUI may read of it. Fixed before it
// is published; dropping it stops the scan and closes the controller.
struct connected_device {
    Controller* controller = nullptr;
    controller_slot* slot = nullptr;  // opened `controller`, closes it
    DeviceInfo info{};
    shield_geometry shield;
    std::uint8_t orientation = 0;  // first byte of the layout record (area 4)

    connected_device() = default;
    ~connected_device();
    connected_device(const connected_device&) = delete;
    connected_device& operator=(const connected_device&) = delete;
};

// One connection: the open controller, its description, its reference levels and the way
// of its scan frames. Made by the connection step and dropped with the connection, so
// nothing of one controller reaches the next.
class session {
public:
    // Opens the controller at `path` through `slot`, where a stop request reaches it, and
    // reads its description. Null when it cannot be opened or described, when its
    // geometry is not one to scan, or once `stop` is set.
    static std::unique_ptr<session> open(const std::string& path, controller_slot& slot,
                                         const std::atomic<bool>& stop);

    connected_device& device() { return connected; }
    // Scan mode 2 for the drawing mode and 4 for the others, in the form the level knows.
    void send_scan_mode(std::int32_t for_mode);
    // Request 68, once per connection; false when the controller did not deliver.
    bool read_reference_levels();
    bool read_frame()
    {
        return scan.read([this](std::uint8_t* out, std::uint32_t capacity) {
            return ControllerReadScanFrame(connected.controller, out, capacity);
        });
    }
    sensor_lists& analyse_frame() { return scan.analyse(); }

    // What a check or a recording reports besides the lists.
    const description_blocks& description() const { return blocks; }
    const std::vector<std::uint8_t>& reference_levels() const { return levels; }
    const fan_layout& layout() const { return scan.fan(); }
    std::vector<std::uint8_t> last_frame() const { return scan.last_frame(); }

private:
    session() = default;
    bool describe(const std::atomic<bool>& stop);

    connected_device connected;
    description_blocks blocks;
    std::vector<std::uint8_t> levels;
    frame_scan scan;
};

}  // namespace velmora::orvisto
