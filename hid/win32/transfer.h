#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "hid/win32/handle.h"

namespace HID {
namespace win32 {

// Every wait is one slice, so that a close or an unplug is noticed within it.
constexpr DWORD slice_ms = 100;
// How long a cancelled transfer may take to come back. One that a driver keeps longer is
// given up together with the device.
constexpr DWORD cancel_bound_ms = 1000;

// One direction of an open interface: its overlapped record, the record's event and the
// buffer that the system reads or fills.
struct transfer {
    explicit transfer(handle event);

    handle event;
    OVERLAPPED record{};
    std::vector<std::uint8_t> buffer;
    // Given up while the system may still write into it: never released nor reused.
    bool abandoned = false;
};

enum class pass { done, timed_out, failed, lost };

// Waits one slice for the transfer that ReadFile or WriteFile started on `record`
// (`started`: it returned true, or false with ERROR_IO_PENDING). A transfer still running
// then is cancelled and waited for within the bound: timed_out when it was cancelled,
// done when it finished before the cancel took hold, lost when it did not come back.
pass wait_slice(HANDLE file, OVERLAPPED& record, bool started, DWORD& transferred);

}  // namespace win32
}  // namespace HID
