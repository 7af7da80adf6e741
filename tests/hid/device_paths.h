/*
 * Collects the devices' paths in list order, so tests can compare listings.
 */
#pragma once

#include <string>
#include <vector>

#include "hid/enumerate.h"

inline std::vector<std::string> device_paths(const HID::device_list& list)
{
    std::vector<std::string> out;
    for (const auto& d : list)
        out.push_back(d->path());
    return out;
}
