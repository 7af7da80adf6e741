/*
 * Decides which devices to keep by a tree of conditions: the leaves compare one value of a device
 * with a wanted number, the sets combine the answers of their sub-filters and may hold further
 * sets.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace HID {

class device_type;

class filter_type {
public:
    virtual ~filter_type() = default;
    virtual bool match(const device_type& device) const = 0;
};

// Sub-filters are owned by the set and asked in the order they were added.
class filter_set : public filter_type {
public:
    // Takes ownership: pass an object made with `new` and add it to one set only.
    void add(filter_type* filter);

protected:
    std::vector<std::unique_ptr<filter_type>> filters;
};

namespace filter {

// Without sub-filters it accepts every device.
class And : public filter_set {
public:
    bool match(const device_type& device) const override;
};

// Without sub-filters it accepts no device.
class Or : public filter_set {
public:
    bool match(const device_type& device) const override;
};

class vendorID : public filter_type {
public:
    explicit vendorID(std::uint32_t value) : value(value) {}
    bool match(const device_type& device) const override;

private:
    std::uint32_t value;
};

class productID : public filter_type {
public:
    explicit productID(std::uint32_t value) : value(value) {}
    bool match(const device_type& device) const override;

private:
    std::uint32_t value;
};

class usagePage : public filter_type {
public:
    explicit usagePage(std::uint32_t value) : value(value) {}
    bool match(const device_type& device) const override;

private:
    std::uint32_t value;
};

}  // namespace filter
}  // namespace HID
