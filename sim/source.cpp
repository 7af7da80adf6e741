/*
 * Keeps one ordered list of virtual interfaces of three kinds and builds fresh device objects from
 * it on each enumeration. The add overloads all end in the one that takes a finished frame, which
 * also drops frames that have been unplugged. devices() refills last_unopened as it goes, so
 * unopened() describes the latest enumeration, and one mutex guards both lists.
 */
#include "sim/source.h"

#include <algorithm>
#include <utility>

#include "sim/device.h"

namespace sim {

std::shared_ptr<touch_frame> source::add(frame_description description)
{
    return add(std::make_shared<touch_frame>(std::move(description)));
}

std::shared_ptr<touch_frame> source::add(frame_description identity, controller_answers answers)
{
    return add(std::make_shared<touch_frame>(std::move(identity), std::move(answers)));
}

std::shared_ptr<touch_frame> source::add(std::shared_ptr<touch_frame> frame)
{
    std::lock_guard<std::mutex> hold(lock);
    // Unplugged frames are never listed again: a source that sees frames come and go for
    // hours keeps only those still present.
    interfaces.erase(std::remove_if(interfaces.begin(), interfaces.end(),
                                    [](const auto& entry) {
                                        // get_if gives null for the other two kinds, so those
                                        // entries are never removed here.
                                        const auto* plugged =
                                            std::get_if<std::shared_ptr<touch_frame>>(&entry);
                                        return plugged && (*plugged)->unplugged();
                                    }),
                     interfaces.end());
    // The list and the caller share the frame, so it can still be unplugged or given faults after
    // it is listed.
    interfaces.emplace_back(frame);
    return frame;
}

void source::add_other(std::uint16_t vendor_id, std::uint16_t product_id, std::uint16_t usage_page,
                       std::string path)
{
    std::lock_guard<std::mutex> hold(lock);
    interfaces.emplace_back(other_interface{vendor_id, product_id, usage_page, std::move(path)});
}

void source::add_unopenable(HID::unopened_device record)
{
    std::lock_guard<std::mutex> hold(lock);
    interfaces.emplace_back(std::move(record));
}

HID::device_list source::devices()
{
    std::lock_guard<std::mutex> hold(lock);
    HID::device_list out;
    last_unopened.clear();
    for (const auto& entry : interfaces) {
        if (const auto* frame = std::get_if<std::shared_ptr<touch_frame>>(&entry)) {
            if (!(*frame)->unplugged())
                out.push_back(std::make_unique<device>(*frame));
        } else if (const auto* other = std::get_if<other_interface>(&entry)) {
            out.push_back(std::make_unique<other_device>(*other));
        } else {
            const auto& refused = std::get<HID::unopened_device>(entry);
            // The path is what ties this listed device to its record in last_unopened; the ids are
            // zero.
            out.push_back(std::make_unique<other_device>(other_interface{0, 0, 0, refused.path}));
            last_unopened.push_back(refused);
        }
    }
    return out;
}

std::vector<HID::unopened_device> source::unopened() const
{
    std::lock_guard<std::mutex> hold(lock);
    // A copy, so the caller can use it after the lock is released; empty until devices() has run.
    return last_unopened;
}

}  // namespace sim
