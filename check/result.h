#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/controller.h"
#include "worker/config_blocks.h"
#include "worker/geometry.h"
#include "worker/shield.h"

namespace velmora::orvisto::check {

// What one check found out about a controller, as raw as the reports need it.
struct check_result {
    std::string path;
    std::uint16_t vendor_id = 0, product_id = 0;
    std::string model;  // the table's name for the ids

    DeviceInfo info{};
    version config_version{};
    version firmware_version{};
    std::uint8_t x_fan_size = 0, y_fan_size = 0;
    fan_steps x_fan_steps{}, y_fan_steps{};
    std::uint8_t orientation = 0;
    shield_counts shield;
    fan_layout layout;
    std::vector<std::uint8_t> reference_levels;  // one per line, x_fan_size lines per LED

    std::uint32_t frames = 0;
    double seconds = 0;            // from the first scan frame to the last
    double frames_per_second = 0;  // over that time
    // Per LED index: in how many frames it was listed as a bad sender / bad receiver.
    std::vector<std::uint32_t> sender_dark, receiver_dark;
};

}  // namespace velmora::orvisto::check
