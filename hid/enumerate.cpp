/*
 * Lists the present devices through one process-wide source pointer, where null stands for the
 * platform's source, and moves those that pass the filter into a new list.
 */
#include "hid/enumerate.h"

#include <atomic>
#include <utility>

namespace HID {
namespace {

std::atomic<device_source*> current_source{nullptr};

device_source& source_in_use()
{
    device_source* source = current_source.load();
    return source != nullptr ? *source : platform_devices();
}

}  // namespace

device_source* use_device_source(device_source* source)
{
    // One atomic step, so no concurrent change is lost between reading the old source and storing
    // the new.
    return current_source.exchange(source);
}

device_list enumerate(const filter_type* filter)
{
    device_list present = source_in_use().devices();
    device_list kept;
    for (auto& device : present) {
        if (filter == nullptr || filter->match(*device))
            kept.push_back(std::move(device));
        else
            device.reset();
    }
    return kept;
}

std::vector<unopened_device> unopened_devices()
{
    return source_in_use().unopened();
}

}  // namespace HID
