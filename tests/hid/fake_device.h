/*
 * Stands in for a real device where only its path, ids and usage page matter. Those come from the
 * constructor; opening, reading, writing and the report calls fail or give nothing, so a test that
 * needs traffic cannot use it.
 */
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "hid/device.h"

// A device that only answers identification questions, and counts its destruction.
class fake_device : public HID::device_type {
public:
    // The counter is borrowed, not owned, and must outlive the device, whose destructor writes to
    // it. With null, the default, nothing is counted.
    fake_device(std::string path, std::uint16_t vendor, std::uint16_t product, std::uint16_t page,
                int* destroyed = nullptr)
        : HID::device_type(std::move(path)),
          vendor(vendor),
          product_(product),
          page(page),
          destroyed(destroyed)
    {
    }
    ~fake_device() override
    {
        if (destroyed)
            ++*destroyed;
    }

    bool close() override { return false; }
    bool open(unsigned) override { return false; }
    bool read(HID::bytes&) override { return false; }
    bool write(const HID::bytes&) override { return false; }
    // The list belongs to the base class and nothing here fills it.
    const std::vector<HID::element_type*>& elements() override { return element_cache; }
    HID::bytes get_feature_report(std::uint8_t) override { return {}; }
    bool set_feature_report(std::uint8_t, const HID::bytes&) override { return false; }
    HID::bytes get_input_report(std::uint8_t) override { return {}; }
    bool set_output_report(std::uint8_t, const HID::bytes&) override { return false; }
    std::string manufacturer() const override { return {}; }
    std::string product() const override { return {}; }
    std::string serial_number() const override { return {}; }
    std::uint16_t product_id() const override { return product_; }
    std::uint16_t usage() const override { return 1; }
    std::uint16_t usage_page() const override { return page; }
    std::uint16_t vendor_id() const override { return vendor; }
    std::uint16_t version_number() const override { return 0; }

private:
    // The underscore keeps the product id apart from the product() method, which gives the name.
    std::uint16_t vendor, product_, page;
    int* destroyed;
};
