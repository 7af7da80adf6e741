/*
 * Joins a simulated frame to a kernel HID device with one thread for each direction. Host output
 * arrives on the device's thread and goes straight into the frame, while the pump thread polls the
 * frame and sends its reports out.
 */
#include "sim/linux/uhid_frame.h"

#include <chrono>
#include <utility>

namespace sim {

namespace {

uhid_identity identity_of(const frame_description& description)
{
    return {description.name, description.vendor_id, description.product_id,
            vendor_report_descriptor(description.usage_page), description.serial};
}

}  // namespace

// Members are built in declaration order, so the frame and observer are ready before the device
// can deliver output, and the device exists before the pump uses it.
uhid_frame::uhid_frame(std::shared_ptr<touch_frame> frame, traffic_observer observer)
    : frame_(std::move(frame)),
      observer(std::move(observer)),
      device(identity_of(frame_->description()),
             [this](const HID::bytes& report) {
                 if (this->observer)
                     this->observer(true, report);
                 frame_->host_write(report);
             }),
      pumping([this] { pump(); })
{
}

uhid_frame::~uhid_frame()
{
    // The pump must end before the device it sends through is destroyed.
    stopping = true;
    pumping.join();
}

// Short waits, so that the destructor is never kept long.
void uhid_frame::pump()
{
    HID::bytes report;
    while (!stopping) {
        switch (frame_->host_read(report, std::chrono::milliseconds(50))) {
        case read_result::report:
            if (device.send_input(report) && observer)
                observer(false, report);
            break;
        case read_result::gone:
            device.unplug();
            return;
        case read_result::timeout:
            break;
        }
    }
}

}  // namespace sim
