#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "hid/connection_slot.h"
#include "hid/device.h"
#include "hid/win32/hid_api.h"

namespace HID {
namespace win32 {

// One HID device interface opened for overlapped I/O. `read` and `write` wait in slices
// of 100 ms, so that a close from another thread or an unplug ends them within one.
// Reports cross them with the report id first, as the HID class driver has them.
class device_type : public HID::device_type {
public:
    explicit device_type(std::wstring interface_path);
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

    // Of the top-level collection; null while they cannot be had. Report lengths count
    // the report id byte.
    const HIDP_CAPS* capabilities() const;

private:
    class connection;
    struct free_preparsed {
        void operator()(PHIDP_PREPARSED_DATA data) const { HidD_FreePreparsedData(data); }
    };
    using preparsed_data =
        std::unique_ptr<std::remove_pointer_t<PHIDP_PREPARSED_DATA>, free_preparsed>;
    // The shape of the driver's string and report calls: handle, buffer, its length.
    using driver_call = BOOLEAN(NTAPI*)(HANDLE, PVOID, ULONG);

    std::shared_ptr<connection> lease() const;
    template <class Query>
    bool with_handle(Query query) const;
    PHIDP_PREPARSED_DATA preparsed() const;
    const HIDD_ATTRIBUTES* attributes() const;
    std::string hid_string(driver_call query, std::string& cache) const;
    std::uint8_t* prepared(HIDP_REPORT_TYPE type, std::vector<std::uint8_t>& buffer,
                           std::size_t length, std::uint8_t id);
    bytes get_report(HIDP_REPORT_TYPE type, driver_call call, std::size_t length, std::uint8_t id);
    bool set_report(HIDP_REPORT_TYPE type, driver_call call, std::size_t length, std::uint8_t id,
                    const bytes& data, std::size_t sent_length);

    const std::wstring wide_path;
    mutable HIDD_ATTRIBUTES attributes_record{};  // Size 0: not fetched yet
    mutable preparsed_data preparsed_record;
    mutable std::optional<HIDP_CAPS> caps;

    // Reads and writes use the buffers of their connection, the driver's report calls
    // buffers of their own, so that no call writes where a transfer may still land.
    connection_slot<connection> slot;
};

}  // namespace win32
}  // namespace HID
