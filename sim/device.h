#pragma once

#include <atomic>
#include <memory>

#include "hid/device.h"
#include "sim/touch_frame.h"

namespace sim {

// A HID device over a virtual touch frame: 64-byte input and output reports, report id
// first, identification from the frame's description. Several device objects may share
// one frame, as several handles share one real interface.
class device : public HID::device_type {
public:
    explicit device(std::shared_ptr<touch_frame> frame);
    ~device() override;

    bool close() override;
    bool open(unsigned access) override;
    // Waits in 100 ms slices, so a close() from another thread or an unplug ends it
    // within one slice.
    bool read(HID::bytes& report) override;
    bool write(const HID::bytes& report) override;
    const std::vector<HID::element_type*>& elements() override;
    HID::bytes get_feature_report(std::uint8_t id) override;
    bool set_feature_report(std::uint8_t id, const HID::bytes& data) override;
    HID::bytes get_input_report(std::uint8_t id) override;
    bool set_output_report(std::uint8_t id, const HID::bytes& data) override;
    std::string manufacturer() const override;
    std::string product() const override;
    std::string serial_number() const override;
    std::uint16_t product_id() const override;
    std::uint16_t usage() const override;
    std::uint16_t usage_page() const override;
    std::uint16_t vendor_id() const override;
    std::uint16_t version_number() const override;
    std::string instance() const override;

    const std::shared_ptr<touch_frame>& frame() const { return frame_; }

private:
    bool present() const { return !frame_->unplugged(); }

    std::shared_ptr<touch_frame> frame_;
    std::atomic<bool> open_{false};
};

}  // namespace sim
