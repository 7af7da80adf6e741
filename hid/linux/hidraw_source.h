#pragma once

#include <string>

#include "hid/enumerate.h"

namespace HID {
namespace linux {

// The hidraw interfaces under a sysfs tree, in the order in which the kernel created
// their HID devices (hidrawN numbers are reused and say nothing about it). Everything
// but the node itself comes from sysfs, so listing needs no access to /dev. A node whose
// report descriptor holds several top-level collections is listed once per collection.
class hidraw_source : public device_source {
public:
    explicit hidraw_source(std::string sysfs_root = "/sys", std::string dev_root = "/dev");
    device_list devices() override;

private:
    std::string sysfs_root;
    std::string dev_root;
};

}  // namespace linux
}  // namespace HID
