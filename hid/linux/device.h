#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hid/connection_slot.h"
#include "hid/device.h"
#include "hid/linux/facts.h"
#include "hid/report_descriptor.h"

namespace HID {
namespace linux {

// One top-level collection of a HID device behind its hidraw node. Reports cross `read`
// and `write` exactly as hidraw carries them: the report id is the first byte on a device
// that numbers its reports; `read` passes on only the input reports of this collection. Queries use
// sysfs facts where enumeration supplied them and, while the device is open, the node otherwise;
// the node is never opened just to answer a query.
class device_type : public HID::device_type {
public:
    explicit device_type(std::string node_path, sysfs_facts facts = {});
    ~device_type() override;

    bool close() override;
    bool open(unsigned access) override;
    bool read(bytes& report) override;
    bool write(const bytes& report) override;
    const std::vector<element_type*>& elements() override;
    bytes get_feature_report(std::uint8_t id) override;
    bool set_feature_report(std::uint8_t id, const bytes& data) override;
    bytes get_input_report(std::uint8_t id) override;
    bool set_output_report(std::uint8_t id, const bytes& data) override;
    std::string manufacturer() const override;
    std::string product() const override;
    std::string serial_number() const override;
    std::uint16_t product_id() const override;
    std::uint16_t usage() const override;
    std::uint16_t usage_page() const override;
    std::uint16_t vendor_id() const override;
    std::uint16_t version_number() const override;
    std::string instance() const override;

private:
    class node;
    struct attributes_type {
        std::uint16_t vendor_id, product_id, version_number;
    };
    using report_request = unsigned long (*)(std::size_t length);

    std::shared_ptr<node> lease() const;
    template <class Query>
    bool with_node(Query query) const;
    const capabilities_type* capabilities() const;
    const attributes_type* attributes() const;
    std::string usb_string(const char* attribute) const;
    void node_string(unsigned long request, std::string& text) const;
    bytes get_report(report_request request, std::vector<std::uint8_t>& buffer, std::size_t length,
                     std::uint8_t id);
    bool set_report(report_request request, std::vector<std::uint8_t>& buffer, std::size_t length,
                    std::uint8_t id, const bytes& data, std::size_t sent_length);

    sysfs_facts facts;
    mutable std::optional<capabilities_type> caps;
    mutable std::optional<attributes_type> attributes_record;

    connection_slot<node> slot;

    std::vector<std::uint8_t> feature_buffer;
    std::vector<std::uint8_t> input_buffer;
    std::vector<std::uint8_t> output_buffer;
};

}  // namespace linux
}  // namespace HID
