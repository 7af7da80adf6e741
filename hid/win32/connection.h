#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "hid/device.h"
#include "hid/win32/device.h"
#include "hid/win32/handle.h"
#include "hid/win32/transfer.h"

namespace HID {
namespace win32 {

// The interface opened for overlapped I/O: CreateFileW's flags for one open or query.
handle open_interface(const std::wstring& path, unsigned access);

// An open interface with a transfer for each direction. Held in the device's connection
// slot, so that no wait ever runs on a released event or handle.
class device_type::connection {
public:
    // Null when the interface does not open or an event cannot be made.
    static std::shared_ptr<connection> open(const std::wstring& path, unsigned access);
    connection(handle file, handle read_event, handle write_event);
    ~connection();
    connection(const connection&) = delete;
    connection& operator=(const connection&) = delete;

    HANDLE file() const { return file_.get(); }
    bool closed() const { return closed_.load(); }
    void mark_closed() { closed_.store(true); }

    // One input report of `length` bytes into `report`, as `device_type::read` gives it.
    bool receive(DWORD length, bytes& report);
    // `report` zero-filled to `length` bytes, in up to 40 one-slice attempts.
    bool send(const bytes& report, DWORD length);

private:
    void abandon(transfer& lost);

    // Destroyed last to first: the read event, the write event, then the file.
    handle file_;
    std::unique_ptr<transfer> writing;
    std::unique_ptr<transfer> reading;
    std::atomic<bool> closed_{false};
};

}  // namespace win32
}  // namespace HID
