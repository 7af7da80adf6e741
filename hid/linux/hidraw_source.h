#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "hid/enumerate.h"

namespace HID {
namespace linux {

// The hidraw interfaces under a sysfs tree, in the order in which the kernel created
// their HID devices (hidrawN numbers are reused and say nothing about it). A node whose
// report descriptor holds several top-level collections is listed once per collection.
// What identifies an interface comes from sysfs, but only for a node that opens: one that
// does not (no udev rule, a missing group) is listed as knowing nothing, so that no filter
// keeps it, and is remembered with the reason.
class hidraw_source : public device_source {
public:
    explicit hidraw_source(std::string sysfs_root = "/sys", std::string dev_root = "/dev");
    device_list devices() override;
    std::vector<unopened_device> unopened() const override;

private:
    std::string sysfs_root;
    std::string dev_root;
    mutable std::mutex lock;
    std::vector<unopened_device> last_unopened;  // lock
};

}  // namespace linux
}  // namespace HID
