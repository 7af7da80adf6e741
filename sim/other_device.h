#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "hid/device.h"

namespace sim {

// Identification of a HID interface that is not a touch frame (a mouse, a keyboard).
struct other_interface {
    std::uint16_t vendor_id = 0, product_id = 0, usage_page = 0;
    std::string path;
};

// Such an interface as a device: it opens, never sends a report and takes none.
class other_device : public HID::device_type {
public:
    explicit other_device(const other_interface& id);
    ~other_device() override;

    bool close() override;
    bool open(unsigned access) override;
    bool read(HID::bytes& report) override;  // waits in 100 ms slices until closed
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

private:
    other_interface id;
    std::atomic<bool> open_{false};
};

}  // namespace sim
