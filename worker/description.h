#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "protocol/controller.h"
#include "worker/config_blocks.h"

namespace velmora::orvisto {

// A controller's description of itself beyond its device record. Read once, into fresh
// blocks: whatever a controller leaves unsaid (a short area, the areas an older level does
// not have) reads as zero.
struct description_blocks {
    scan_config_block scan_config;               // area 2
    shield_config_block shield_config;           // area 3
    std::array<std::uint8_t, 337> scheme{};      // area 4, the layout record
    std::array<std::uint8_t, 41> scheme_name{};  // area 1
    version firmware_version{};                  // area 10

    // Level 60 and later read their data areas; older levels describe their geometry in
    // `info` alone. False when an area read fails, or once `stop` is set.
    bool read(Controller* controller, const DeviceInfo& info, const std::atomic<bool>& stop);

private:
    void take_geometry_of(const DeviceInfo& info);
};

}  // namespace velmora::orvisto
