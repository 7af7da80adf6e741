#pragma once

#include <mutex>
#include <vector>

#include "hid/enumerate.h"

namespace HID {
namespace win32 {

// The present interfaces of the HID device-interface class, in the order SetupAPI lists
// them. A walk that cannot learn an interface's path ends there, keeping what it found.
// An interface that does not open for reading and writing is remembered with the reason.
class setupapi_source : public device_source {
public:
    device_list devices() override;
    std::vector<unopened_device> unopened() const override;

private:
    mutable std::mutex lock;
    std::vector<unopened_device> last_unopened;  // lock
};

}  // namespace win32
}  // namespace HID
