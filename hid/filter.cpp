#include "hid/filter.h"

#include "hid/device.h"

namespace HID {

void filter_set::add(filter_type* filter)
{
    filters.emplace_back(filter);
}

namespace filter {

bool And::match(const device_type& device) const
{
    for (const auto& f : filters)
        if (!f->match(device))
            return false;
    return true;
}

bool Or::match(const device_type& device) const
{
    for (const auto& f : filters)
        if (f->match(device))
            return true;
    return false;
}

// Device values are 16-bit: widened, they never equal a filter value above 0xFFFF.
bool vendorID::match(const device_type& device) const
{
    return std::uint32_t{device.vendor_id()} == value;
}

bool productID::match(const device_type& device) const
{
    return std::uint32_t{device.product_id()} == value;
}

bool usagePage::match(const device_type& device) const
{
    return std::uint32_t{device.usage_page()} == value;
}

}  // namespace filter
}  // namespace HID
