/*
 * Finds the interfaces on usage page 0xFF00 and offers their paths as a forward-only list. A
 * caller fills a `FilterList` with id pairs, passes it to `ChannelEnumerate` and steps through the
 * result with `PathListHasNext` and `PathListNext`. The filter may be freed once the enumeration
 * returns, since the result keeps only paths.
 */
#include "protocol/discovery.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "protocol/channel.h"
#include "protocol/no_throw.h"

using zundrel::vendor::NoThrow;

struct FilterList {
    std::vector<std::pair<std::uint16_t, std::uint16_t>> pairs;  // vendor id, product id
};

struct PathList {
    std::vector<std::string> paths;
    std::size_t position = 0;
};

namespace zundrel::vendor {

namespace {

constexpr std::uint16_t vendorUsagePage = 0xFF00;

}  // namespace

::HID::device_list VendorPageDevices()
{
    ::HID::filter::And filter;
    filter.add(new ::HID::filter::usagePage(vendorUsagePage));
    return ::HID::enumerate(&filter);
}

std::vector<::HID::unopened_device> UnopenedVendorPageDevices()
{
    std::vector<::HID::unopened_device> refused = ::HID::unopened_devices();
    // Only the exact page stays, so a refusal on 0xFF01 is dropped; the order of the rest is
    // unchanged.
    refused.erase(
        std::remove_if(refused.begin(), refused.end(),
                       [](const auto& node) { return node.usage_page != vendorUsagePage; }),
        refused.end());
    return refused;
}

}  // namespace zundrel::vendor

extern "C" {

FilterList* FilterListCreate(void)
{
    return NoThrow<FilterList*>(nullptr, [] { return new FilterList; });
}

void FilterListAdd(FilterList* list, uint16_t vendor_id, uint16_t product_id)
{
    NoThrow([&] {
        if (list)
            list->pairs.emplace_back(vendor_id, product_id);
    });
}

void FilterListFree(FilterList* list)
{
    delete list;
}

PathList* ChannelEnumerate(const FilterList* list)
{
    return NoThrow<PathList*>(nullptr, [&]() -> PathList* {
        if (!list)
            return nullptr;
        auto result = std::make_unique<PathList>();
        // Devices form the outer loop, so paths follow system order, not that of the filter. A
        // pair added twice lists its device twice.
        for (const auto& device : zundrel::vendor::VendorPageDevices())
            for (const auto& [vendor, product] : list->pairs)
                if (device->vendor_id() == vendor && device->product_id() == product)
                    result->paths.push_back(device->path());
        // No match, an empty filter and an exception all give null, so a list that is returned
        // holds at least one path.
        return result->paths.empty() ? nullptr : result.release();
    });
}

bool PathListHasNext(const PathList* list)
{
    return list && list->position < list->paths.size();
}

const char* PathListNext(PathList* list)
{
    if (!PathListHasNext(list))
        return nullptr;
    // Points into the list's own string, so it is valid only until `PathListFree`.
    return list->paths[list->position++].c_str();
}

void PathListFree(PathList* list)
{
    delete list;
}

}  // extern "C"
