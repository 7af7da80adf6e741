#pragma once

#include <memory>
#include <mutex>
#include <variant>
#include <vector>

#include "hid/enumerate.h"
#include "sim/frame_description.h"
#include "sim/other_device.h"
#include "sim/touch_frame.h"

namespace sim {

// Virtual HID interfaces in the order they were added. Each devices() call makes new
// device objects over the same frames, as a real enumeration makes new handles; an
// unplugged frame is no longer listed.
class source : public HID::device_source {
public:
    std::shared_ptr<touch_frame> add(frame_description description);
    // A controller with fixed answers; `identity` names the device.
    std::shared_ptr<touch_frame> add(frame_description identity, controller_answers answers);
    // A frame made beforehand, so that its faults are set before any host can see it.
    std::shared_ptr<touch_frame> add(std::shared_ptr<touch_frame> frame);
    void add_other(std::uint16_t vendor_id, std::uint16_t product_id, std::uint16_t usage_page,
                   std::string path);
    // An interface the user may not open (`error` is the errno of the refused open): listed
    // knowing nothing, as a system lists a node it cannot open, and named by unopened().
    void add_unopenable(HID::unopened_device record);
    HID::device_list devices() override;
    std::vector<HID::unopened_device> unopened() const override;

private:
    mutable std::mutex lock;
    std::vector<std::variant<std::shared_ptr<touch_frame>, other_interface, HID::unopened_device>>
        interfaces;
    std::vector<HID::unopened_device> last_unopened;  // lock
};

// Installs a source with HID::use_device_source for its lifetime and puts the one it
// replaced back on destruction, so that scoped sources nest.
class scoped_source {
public:
    scoped_source();
    ~scoped_source();
    scoped_source(const scoped_source&) = delete;
    scoped_source& operator=(const scoped_source&) = delete;

    source& get() { return source_; }

private:
    source source_;
    HID::device_source* previous;
};

}  // namespace sim
