#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace HID {

// A report as it crosses this interface: the report id is always the first byte.
using bytes = std::vector<std::uint8_t>;

class element_type;

// One HID device interface. Identification queries are const: on a closed device they
// open it briefly for reading, fetch the value and close it again, which the caller
// never observes.
class device_type {
public:
    static constexpr unsigned access_read = 1;
    static constexpr unsigned access_write = 2;

    explicit device_type(std::string path);
    virtual ~device_type();
    device_type(const device_type&) = delete;
    device_type& operator=(const device_type&) = delete;

    virtual bool close() = 0;
    virtual bool open(unsigned access) = 0;
    // Blocks until one input report arrives, the device is closed (from any thread)
    // or fails. False leaves `report` empty, but a device that was closed already
    // leaves it as it was.
    virtual bool read(bytes& report) = 0;
    // Sends one whole output report; a shorter `report` is zero-filled to its length.
    virtual bool write(const bytes& report) = 0;
    virtual const std::vector<element_type*>& elements() = 0;
    // Feature and input reports come back without their id byte; empty on failure.
    virtual bytes get_feature_report(std::uint8_t id) = 0;
    virtual bool set_feature_report(std::uint8_t id, const bytes& data) = 0;
    virtual bytes get_input_report(std::uint8_t id) = 0;
    virtual bool set_output_report(std::uint8_t id, const bytes& data) = 0;
    virtual std::string manufacturer() const = 0;
    virtual std::string product() const = 0;
    // The device's serial number string; empty when it has none.
    virtual std::string serial_number() const = 0;
    virtual std::uint16_t product_id() const = 0;
    virtual std::uint16_t usage() const = 0;
    virtual std::uint16_t usage_page() const = 0;
    virtual std::uint16_t vendor_id() const = 0;
    virtual std::uint16_t version_number() const = 0;
    // Which plug this is: two devices seen one after the other at the same path (a reused
    // number) have different instances. Where the system tells nothing better, the path.
    virtual std::string instance() const { return path_; }

    const std::string& path() const { return path_; }

protected:
    std::vector<element_type*> element_cache;
    mutable std::string manufacturer_cache;
    mutable std::string product_cache;
    mutable std::string serial_cache;

private:
    std::string path_;
};

}  // namespace HID
