/*
 * Moves reports between callers and a HID interface along two paths. `read` and `write` use the
 * connection's transfers and include the id byte, while the feature, input and output report calls
 * go to the driver directly and keep the id apart from the data. Both paths hold a lease while
 * they use the handle and take their lengths from `capabilities`, so they fail when that gives
 * null.
 */
#include "hid/win32/device.h"

#include <algorithm>
#include <utility>

#include "hid/narrow.h"
#include "hid/win32/connection.h"

namespace HID {
namespace win32 {

// The base is built before `wide_path`, so `narrow` sees the path before it is moved from.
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
    // Keeps the connection alive until the call returns, even if another thread closes the device.
    const std::shared_ptr<connection> c = lease();
    if (!c)
        return false;
    // A closed device leaves `report` as it was; later failures leave it empty.
    report.clear();
    const HIDP_CAPS* caps = capabilities();
    return caps != nullptr && caps->InputReportByteLength != 0 &&
           c->receive(caps->InputReportByteLength, report);
}

bool device_type::write(const bytes& report)
{
    const std::shared_ptr<connection> c = lease();
    // Asked only with a connection in hand, since the query could otherwise open the interface
    // just to learn the lengths.
    const HIDP_CAPS* caps = c ? capabilities() : nullptr;
    if (caps == nullptr || caps->OutputReportByteLength == 0 ||
        report.size() > caps->OutputReportByteLength)
        return false;
    return c->send(report, caps->OutputReportByteLength);
}

const std::vector<element_type*>& device_type::elements()
{
    return element_cache;
}

// The driver lays out the report for `id` in the call's own zeroed buffer.
std::uint8_t* device_type::prepared(HIDP_REPORT_TYPE type, std::vector<std::uint8_t>& buffer,
                                    std::size_t length, std::uint8_t id)
{
    PHIDP_PREPARSED_DATA descriptor = preparsed();
    // A zero length must stop here, before `report[0]` is written. The pointer returned later
    // points into `buffer` and lasts only while the caller leaves that alone.
    if (descriptor == nullptr || length == 0)
        return nullptr;
    buffer.assign(length, 0);
    std::uint8_t* report = buffer.data();
    report[0] = id;
    const NTSTATUS status = HidP_InitializeReportForID(
        type, id, descriptor, reinterpret_cast<PCHAR>(report), static_cast<ULONG>(length));
    return status == HIDP_STATUS_SUCCESS ? report : nullptr;
}

bytes device_type::get_report(HIDP_REPORT_TYPE type, driver_call call, std::size_t length,
                              std::uint8_t id)
{
    const std::shared_ptr<connection> c = lease();
    std::vector<std::uint8_t> buffer;
    std::uint8_t* report = c ? prepared(type, buffer, length, id) : nullptr;
    if (report == nullptr || !call(c->file(), report, static_cast<ULONG>(length)))
        return {};
    // Drops the id byte: a length of 9 gives 8 bytes of data.
    return bytes(report + 1, report + length);
}

bool device_type::set_report(HIDP_REPORT_TYPE type, driver_call call, std::size_t length,
                             std::uint8_t id, const bytes& data, std::size_t sent_length)
{
    const std::shared_ptr<connection> c = lease();
    // Zero is tested first because `length - 1` would wrap.
    if (!c || length == 0 || data.size() > length - 1)
        return false;
    std::vector<std::uint8_t> buffer;
    std::uint8_t* report = prepared(type, buffer, length, id);
    if (report == nullptr)
        return false;
    // Bytes past the end of the data stay as the driver initialized them.
    std::copy(data.begin(), data.end(), report + 1);
    return call(c->file(), report, static_cast<ULONG>(sent_length));
}

bytes device_type::get_feature_report(std::uint8_t id)
{
    const HIDP_CAPS* caps = capabilities();
    return caps ? get_report(HidP_Feature, HidD_GetFeature, caps->FeatureReportByteLength, id)
                : bytes{};
}

bool device_type::set_feature_report(std::uint8_t id, const bytes& data)
{
    const HIDP_CAPS* caps = capabilities();
    // Sends only the id and the data given: 4 bytes of data make 5, even if the report is longer.
    return caps && set_report(HidP_Feature, HidD_SetFeature, caps->FeatureReportByteLength, id,
                              data, data.size() + 1);
}

bytes device_type::get_input_report(std::uint8_t id)
{
    const HIDP_CAPS* caps = capabilities();
    return caps ? get_report(HidP_Input, HidD_GetInputReport, caps->InputReportByteLength, id)
                : bytes{};
}

bool device_type::set_output_report(std::uint8_t id, const bytes& data)
{
    const HIDP_CAPS* caps = capabilities();
    // Sends the full report length, however short the data.
    return caps && set_report(HidP_Output, HidD_SetOutputReport, caps->OutputReportByteLength, id,
                              data, caps->OutputReportByteLength);
}

}  // namespace win32
}  // namespace HID
