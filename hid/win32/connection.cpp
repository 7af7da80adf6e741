/*
 * Reads and writes reports on an interface opened for overlapped I/O, in a way that a close can
 * end. `receive` and `send` start a request on their direction's transfer, wait for it one slice
 * at a time and look at the closed flag between slices. Each direction has its own event, record
 * and buffer, so a read and a write can run side by side.
 */
#include "hid/win32/connection.h"

#include <algorithm>
#include <utility>

namespace HID {
namespace win32 {
namespace {

// With slices of 100 ms, a write gives up after about four seconds.
constexpr int write_attempts = 40;

handle auto_reset_event()
{
    return handle(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
}

// Clears the buffer only when the length changes, so bytes of an earlier report may remain.
std::uint8_t* sized(std::vector<std::uint8_t>& buffer, std::size_t length)
{
    if (buffer.size() != length)
        buffer.assign(length, 0);
    return buffer.data();
}

}  // namespace

handle open_interface(const std::wstring& path, unsigned access)
{
    DWORD desired = 0;
    if (access & HID::device_type::access_read)
        desired |= GENERIC_READ;
    if (access & HID::device_type::access_write)
        desired |= GENERIC_WRITE;
    // Shared for reading and writing, so that this handle does not keep others from opening the
    // interface.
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
      writing(std::make_unique<transfer>(std::move(write_event))),
      reading(std::make_unique<transfer>(std::move(read_event)))
{
}

// The system may still write into a transfer that it never gave back, so its record,
// event and buffer stay for the life of the process.
device_type::connection::~connection()
{
    for (std::unique_ptr<transfer>* kept : {&reading, &writing})
        if ((*kept)->abandoned)
            static_cast<void>(kept->release());
}

void device_type::connection::abandon(transfer& lost)
{
    // Closing ends both directions, so no later call gets past its closed check to the lost
    // record.
    lost.abandoned = true;
    mark_closed();
}

bool device_type::connection::receive(DWORD length, bytes& report)
{
    transfer& t = *reading;
    // Comes before `sized`, which could reallocate a buffer that an abandoned transfer may still
    // write to.
    if (closed())
        return false;
    std::uint8_t* buffer = sized(t.buffer, length);
    DWORD got = 0;
    while (!closed()) {
        // Success and ERROR_IO_PENDING both mean that the request was accepted; the byte count
        // comes from `wait_slice`, hence the null.
        const bool started = ::ReadFile(file(), buffer, length, nullptr, &t.record) ||
                             ::GetLastError() == ERROR_IO_PENDING;
        const pass p = wait_slice(file(), t.record, started, got);
        if (p == pass::timed_out)
            continue;
        if (p == pass::lost)
            abandon(t);
        if (p != pass::done || got == 0)
            return false;
        // Copies only the bytes received, since the rest of the buffer may be old.
        report.assign(buffer, buffer + got);
        return true;
    }
    return false;
}

bool device_type::connection::send(const bytes& report, DWORD length)
{
    transfer& t = *writing;
    if (closed())
        return false;
    std::uint8_t* buffer = sized(t.buffer, length);
    // Overwrites what an earlier report left: 3 bytes in a length of 8 are followed by five zeros.
    // `report` must not be longer than `length`, which `device_type::write` checks.
    std::fill(std::copy(report.begin(), report.end(), buffer), buffer + length, 0);
    DWORD sent = 0;
    for (int attempt = 0; attempt < write_attempts && !closed(); ++attempt) {
        const bool started = ::WriteFile(file(), buffer, length, nullptr, &t.record) ||
                             ::GetLastError() == ERROR_IO_PENDING;
        const pass p = wait_slice(file(), t.record, started, sent);
        if (p == pass::lost)
            abandon(t);
        // The class driver sends a report whole or fails the request, so the count adds
        // nothing to a success; wine 8.0 counts one byte less than it sent.
        if (p != pass::timed_out)
            return p == pass::done;
    }
    return false;
}

}  // namespace win32
}  // namespace HID
