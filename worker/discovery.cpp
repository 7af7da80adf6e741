/*
 * Turns the supported ids into a filter, enumerates the channels that match it and copies their
 * paths into strings owned by the caller. Both library lists are released on every way out.
 */
#include "worker/discovery.h"

#include <memory>

#include "protocol/channel.h"

namespace velmora::orvisto {

std::vector<std::string> find_controller_paths(const std::vector<controller_id>& supported)
{
    const std::unique_ptr<FilterList, decltype(&FilterListFree)> filters(FilterListCreate(),
                                                                         &FilterListFree);
    for (const auto& id : supported)
        FilterListAdd(filters.get(), id.vendor_id, id.product_id);
    const std::unique_ptr<PathList, decltype(&PathListFree)> found(ChannelEnumerate(filters.get()),
                                                                   &PathListFree);
    std::vector<std::string> paths;
    // A null path is skipped and the remaining ones are still collected.
    while (PathListHasNext(found.get()))
        if (const char* path = PathListNext(found.get()))
            paths.emplace_back(path);
    return paths;
}

}  // namespace velmora::orvisto
