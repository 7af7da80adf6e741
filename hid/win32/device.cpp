#include "hid/win32/device.h"

#include <algorithm>
#include <utility>

#include "hid/narrow.h"
#include "hid/win32/connection.h"

namespace HID {
namespace win32 {
namespace {

// Every wait is one slice, so a close or an unplug is noticed within it.
constexpr DWORD slice_ms = 100;
constexpr int write_attempts = 40;

enum class pass { done, timed_out, failed };

// Starts one overlapped transfer and waits one slice for it. `start` returns what
// ReadFile or WriteFile returned.
template <class Start>
pass transfer_slice(HANDLE file, OVERLAPPED& record, Start start, DWORD& transferred)
{
    transferred = 0;
    if (!start() && ::GetLastError() != ERROR_IO_PENDING)
        return pass::failed;
    const DWORD waited = ::WaitForSingleObject(record.hEvent, slice_ms);
    if (waited == WAIT_OBJECT_0)
        return ::GetOverlappedResult(file, &record, &transferred, FALSE) ? pass::done
                                                                         : pass::failed;
    ::CancelIo(file);
    // The record and the buffer are reused by the next pass, so the transfer must be over
    // first; one that finished before the cancel took hold is kept, not lost.
    if (::GetOverlappedResult(file, &record, &transferred, TRUE))
        return pass::done;
    transferred = 0;
    const bool cancelled = ::GetLastError() == ERROR_OPERATION_ABORTED;
    return waited == WAIT_TIMEOUT && cancelled ? pass::timed_out : pass::failed;
}

std::uint8_t* sized(std::vector<std::uint8_t>& buffer, std::size_t length)
{
    if (buffer.size() != length)
        buffer.assign(length, 0);
    return buffer.data();
}

}  // namespace

device_type::device_type(std::wstring interface_path)
    : HID::device_type(narrow(interface_path)),
      wide_path(std::move(interface_path))
{
}

device_type::~device_type()
{
    close();
}

std::shared_ptr<device_type::connection> device_type::lease() const
{
    return slot.lease();
}

bool device_type::open(unsigned access)
{
    return slot.open([&] { return connection::open(wide_path, access); });
}

// The handle and events go when the last running call lets go of them.
bool device_type::close()
{
    return slot.close();
}

bool device_type::read(bytes& report)
{
    report.clear();
    const std::shared_ptr<connection> c = lease();
    const HIDP_CAPS* caps = c ? capabilities() : nullptr;
    if (caps == nullptr || caps->InputReportByteLength == 0)
        return false;
    const DWORD length = caps->InputReportByteLength;
    std::uint8_t* buffer = sized(input_buffer, length);
    DWORD got = 0;
    while (!c->closed()) {
        const pass p = transfer_slice(
            c->file(), c->reading(),
            [&] { return ::ReadFile(c->file(), buffer, length, nullptr, &c->reading()); }, got);
        if (p == pass::timed_out)
            continue;
        if (p == pass::failed || got == 0)
            return false;
        report.assign(buffer, buffer + got);
        return true;
    }
    return false;
}

bool device_type::write(const bytes& report)
{
    const std::shared_ptr<connection> c = lease();
    const HIDP_CAPS* caps = c ? capabilities() : nullptr;
    if (caps == nullptr || caps->OutputReportByteLength == 0 ||
        report.size() > caps->OutputReportByteLength)
        return false;
    const DWORD length = caps->OutputReportByteLength;
    std::uint8_t* buffer = sized(output_buffer, length);
    std::fill(std::copy(report.begin(), report.end(), buffer), buffer + length, 0);
    DWORD sent = 0;
    for (int attempt = 0; attempt < write_attempts && !c->closed(); ++attempt) {
        const pass p = transfer_slice(
            c->file(), c->writing(),
            [&] { return ::WriteFile(c->file(), buffer, length, nullptr, &c->writing()); }, sent);
        // The class driver sends a report whole or fails the request, so the count adds
        // nothing to a success; wine 8.0 counts one byte less than it sent.
        if (p != pass::timed_out)
            return p == pass::done;
    }
    return false;
}

const std::vector<element_type*>& device_type::elements()
{
    return element_cache;
}

// The driver lays out the report for `id`; the buffer is cleared first so that nothing
// of an earlier report is ever sent.
std::uint8_t* device_type::prepared(HIDP_REPORT_TYPE type, std::vector<std::uint8_t>& buffer,
                                    std::size_t length, std::uint8_t id)
{
    PHIDP_PREPARSED_DATA descriptor = preparsed();
    if (descriptor == nullptr || length == 0)
        return nullptr;
    std::uint8_t* report = sized(buffer, length);
    std::fill(report, report + length, 0);
    report[0] = id;
    const NTSTATUS status = HidP_InitializeReportForID(
        type, id, descriptor, reinterpret_cast<PCHAR>(report), static_cast<ULONG>(length));
    return status == HIDP_STATUS_SUCCESS ? report : nullptr;
}

bytes device_type::get_report(HIDP_REPORT_TYPE type, driver_call call,
                              std::vector<std::uint8_t>& buffer, std::size_t length,
                              std::uint8_t id)
{
    const std::shared_ptr<connection> c = lease();
    std::uint8_t* report = c ? prepared(type, buffer, length, id) : nullptr;
    if (report == nullptr || !call(c->file(), report, static_cast<ULONG>(length)))
        return {};
    return bytes(report + 1, report + length);
}

bool device_type::set_report(HIDP_REPORT_TYPE type, driver_call call,
                             std::vector<std::uint8_t>& buffer, std::size_t length, std::uint8_t id,
                             const bytes& data, std::size_t sent_length)
{
    const std::shared_ptr<connection> c = lease();
    if (!c || length == 0 || data.size() > length - 1)
        return false;
    std::uint8_t* report = prepared(type, buffer, length, id);
    if (report == nullptr)
        return false;
    std::copy(data.begin(), data.end(), report + 1);
    return call(c->file(), report, static_cast<ULONG>(sent_length));
}

bytes device_type::get_feature_report(std::uint8_t id)
{
    const HIDP_CAPS* caps = capabilities();
    return caps ? get_report(HidP_Feature, HidD_GetFeature, feature_buffer,
                             caps->FeatureReportByteLength, id)
                : bytes{};
}

bool device_type::set_feature_report(std::uint8_t id, const bytes& data)
{
    const HIDP_CAPS* caps = capabilities();
    return caps && set_report(HidP_Feature, HidD_SetFeature, feature_buffer,
                              caps->FeatureReportByteLength, id, data, data.size() + 1);
}

bytes device_type::get_input_report(std::uint8_t id)
{
    const HIDP_CAPS* caps = capabilities();
    return caps ? get_report(HidP_Input, HidD_GetInputReport, input_buffer,
                             caps->InputReportByteLength, id)
                : bytes{};
}

bool device_type::set_output_report(std::uint8_t id, const bytes& data)
{
    const HIDP_CAPS* caps = capabilities();
    return caps && set_report(HidP_Output, HidD_SetOutputReport, output_buffer,
                              caps->OutputReportByteLength, id, data, caps->OutputReportByteLength);
}

}  // namespace win32
}  // namespace HID
