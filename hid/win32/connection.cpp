#include "hid/win32/connection.h"

#include <utility>

namespace HID {
namespace win32 {
namespace {

handle auto_reset_event()
{
    return handle(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
}

}  // namespace

handle open_interface(const std::wstring& path, unsigned access)
{
    DWORD desired = 0;
    if (access & HID::device_type::access_read)
        desired |= GENERIC_READ;
    if (access & HID::device_type::access_write)
        desired |= GENERIC_WRITE;
    return handle(::CreateFileW(path.c_str(), desired, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
}

std::shared_ptr<device_type::connection> device_type::connection::open(const std::wstring& path,
                                                                       unsigned access)
{
    handle file = open_interface(path, access);
    if (!file.valid())
        return nullptr;
    handle read_event = auto_reset_event();
    handle write_event = auto_reset_event();
    if (!read_event.valid() || !write_event.valid())
        return nullptr;
    return std::make_shared<connection>(std::move(file), std::move(read_event),
                                        std::move(write_event));
}

device_type::connection::connection(handle file, handle read_event, handle write_event)
    : file_(std::move(file)),
      write_event(std::move(write_event)),
      read_event(std::move(read_event))
{
    reading_.hEvent = this->read_event.get();
    writing_.hEvent = this->write_event.get();
}

}  // namespace win32
}  // namespace HID
