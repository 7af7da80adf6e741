#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "hid/win32/device.h"
#include "hid/win32/handle.h"

namespace HID {
namespace win32 {

// The interface opened for overlapped I/O: CreateFileW's flags for one open or query.
handle open_interface(const std::wstring& path, unsigned access);

// An open interface with the event and the overlapped record of each direction. Held in
// the device's connection slot, so that no wait ever runs on a released event or handle.
class device_type::connection {
public:
    // Null when the interface does not open or an event cannot be made.
    static std::shared_ptr<connection> open(const std::wstring& path, unsigned access);
    connection(handle file, handle read_event, handle write_event);
    connection(const connection&) = delete;
    connection& operator=(const connection&) = delete;

    HANDLE file() const { return file_.get(); }
    OVERLAPPED& reading() { return reading_; }
    OVERLAPPED& writing() { return writing_; }
    bool closed() const { return closed_.load(); }
    void mark_closed() { closed_.store(true); }

private:
    // Destroyed last to first: the read event, the write event, then the file.
    handle file_;
    handle write_event;
    handle read_event;
    OVERLAPPED reading_{};
    OVERLAPPED writing_{};
    std::atomic<bool> closed_{false};
};

}  // namespace win32
}  // namespace HID
