#pragma once

#include <windows.h>

#include <setupapi.h>

#include <memory>
#include <type_traits>
#include <utility>

namespace HID {
namespace win32 {

// Owns one system handle. Files fail with INVALID_HANDLE_VALUE and events with null:
// both count as no handle.
class handle {
public:
    handle() = default;
    explicit handle(HANDLE h) : h(h) {}
    ~handle()
    {
        if (valid())
            ::CloseHandle(h);
    }
    handle(handle&& other) noexcept : h(std::exchange(other.h, INVALID_HANDLE_VALUE)) {}
    handle& operator=(handle&&) = delete;

    HANDLE get() const { return h; }
    bool valid() const { return h != INVALID_HANDLE_VALUE && h != nullptr; }

private:
    HANDLE h = INVALID_HANDLE_VALUE;
};

struct destroy_device_info_list {
    void operator()(HDEVINFO set) const { ::SetupDiDestroyDeviceInfoList(set); }
};
// A device information list of SetupAPI; null while there is none.
using device_info_list = std::unique_ptr<std::remove_pointer_t<HDEVINFO>, destroy_device_info_list>;

}  // namespace win32
}  // namespace HID
