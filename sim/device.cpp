/*
 * Passes HID reads and writes on to the shared touch frame and keeps only an open flag of its own.
 * Both work while that flag is set, and closing one device object leaves others on the same frame
 * open. Once the frame is unplugged, the identification turns into empty strings and zeros.
 */
#include "sim/device.h"

#include <algorithm>
#include <utility>

namespace sim {
namespace {

constexpr std::chrono::milliseconds read_slice{100};

}  // namespace

// The base takes its path first, while `frame` has not been moved from yet; `frame` must not be
// null.
device::device(std::shared_ptr<touch_frame> frame)
    : HID::device_type(frame->description().path),
      frame_(std::move(frame))
{
}

device::~device()
{
    close();
}

bool device::close()
{
    // True only for the call that really closed it; a read under way notices after its current
    // slice.
    return open_.exchange(false);
}

bool device::open(unsigned)
{
    // An open device does not announce itself to the frame a second time.
    if (open_)
        return true;
    if (!present())
        return false;
    open_ = true;
    frame_->host_opened();
    return true;
}

bool device::read(HID::bytes& report)
{
    while (open_) {
        switch (frame_->host_read(report, read_slice)) {
        case read_result::report:
            return true;
        case read_result::gone:
            report.clear();
            return false;
        case read_result::timeout:
            break;
        }
    }
    report.clear();
    return false;
}

bool device::write(const HID::bytes& report)
{
    if (!open_ || report.size() > report_size)
        return false;
    return frame_->host_write(report);
}

const std::vector<HID::element_type*>& device::elements()
{
    return element_cache;
}

HID::bytes device::get_feature_report(std::uint8_t)
{
    return {};
}

bool device::set_feature_report(std::uint8_t, const HID::bytes&)
{
    return false;
}

HID::bytes device::get_input_report(std::uint8_t)
{
    return {};
}

bool device::set_output_report(std::uint8_t id, const HID::bytes& data)
{
    // The id takes the first byte, which leaves 63 of the 64 for data; unused ones are sent as
    // zeros.
    if (data.size() > report_size - 1)
        return false;
    HID::bytes report(report_size, 0);
    report[0] = id;
    std::copy(data.begin(), data.end(), report.begin() + 1);
    return write(report);
}

std::string device::manufacturer() const
{
    return present() ? "Orvisto" : "";
}

std::string device::product() const
{
    return present() ? frame_->description().name : "";
}

std::string device::instance() const
{
    return path() + "#" + std::to_string(frame_->number());
}

std::string device::serial_number() const
{
    return present() ? frame_->description().serial : "";
}

std::uint16_t device::product_id() const
{
    return present() ? frame_->description().product_id : 0;
}

std::uint16_t device::usage() const
{
    return present() ? 1 : 0;
}

std::uint16_t device::usage_page() const
{
    return present() ? frame_->description().usage_page : 0;
}

std::uint16_t device::vendor_id() const
{
    return present() ? frame_->description().vendor_id : 0;
}

std::uint16_t device::version_number() const
{
    const auto& v = frame_->description().firmware_version;
    // Only the first two parts count: 1 and 5 give 0x0105, which is 261.
    return present() ? static_cast<std::uint16_t>(v[0] << 8 | v[1]) : 0;
}

}  // namespace sim
