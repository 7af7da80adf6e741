#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "worker/shield.h"

namespace velmora::orvisto {

using version = std::array<std::uint8_t, 4>;  // a, b, c, d; a first
using fan_steps = std::array<std::int8_t, 16>;

// Data area 2 as the controller stores it. Multi-byte values are little-endian.
struct scan_config_block {
    static constexpr std::size_t size = 128;
    std::array<std::uint8_t, size> bytes{};

    version config_version() const;
    std::uint32_t x_count() const;
    std::uint32_t y_count() const;
    std::uint8_t x_fan_size() const { return bytes[12]; }
    std::uint8_t y_fan_size() const { return bytes[13]; }
    fan_steps x_fan_steps() const { return steps_at(14); }
    fan_steps y_fan_steps() const { return steps_at(30); }

    void set_config_version(const version& v);
    void set_counts(std::uint32_t x_count, std::uint32_t y_count);
    void set_fan_sizes(std::uint8_t x_fan_size, std::uint8_t y_fan_size);
    void set_first_steps(std::uint8_t x_step, std::uint8_t y_step);

private:
    fan_steps steps_at(std::size_t offset) const;
};

// Data area 3: only the four shield counts are interpreted.
struct shield_config_block {
    static constexpr std::size_t size = 65;
    std::array<std::uint8_t, size> bytes{};

    shield_counts counts() const;
};

}  // namespace velmora::orvisto
