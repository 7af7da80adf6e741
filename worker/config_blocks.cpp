/*
 * Gives typed access to the raw bytes of two configuration areas at fixed offsets. The same
 * `bytes` arrays are filled either by an area read from the controller or through the setters, so
 * the getters work alike for both sources. No value is cached or range-checked here.
 */
#include "worker/config_blocks.h"

namespace velmora::orvisto {
namespace {

template <std::size_t N>
std::uint32_t load_u32(const std::array<std::uint8_t, N>& bytes, std::size_t offset)
{
    // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit. Bytes 0, 2, 0, 0 give 512.
    return static_cast<std::uint32_t>(bytes[offset]) |
           static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

template <std::size_t N>
void store_u32(std::array<std::uint8_t, N>& bytes, std::size_t offset, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

version scan_config_block::config_version() const
{
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

std::uint32_t scan_config_block::x_count() const
{
    return load_u32(bytes, 4);
}
std::uint32_t scan_config_block::y_count() const
{
    return load_u32(bytes, 8);
}

fan_steps scan_config_block::steps_at(std::size_t offset) const
{
    fan_steps steps;
    // The steps are signed: byte 0xFE becomes -2, and the stepped fan rule depends on that sign.
    for (std::size_t k = 0; k < steps.size(); ++k)
        steps[k] = static_cast<std::int8_t>(bytes[offset + k]);
    return steps;
}

void scan_config_block::set_config_version(const version& v)
{
    for (std::size_t i = 0; i < v.size(); ++i)
        bytes[i] = v[i];
}

void scan_config_block::set_counts(std::uint32_t x_count, std::uint32_t y_count)
{
    store_u32(bytes, 4, x_count);
    store_u32(bytes, 8, y_count);
}

void scan_config_block::set_fan_sizes(std::uint8_t x_fan_size, std::uint8_t y_fan_size)
{
    bytes[12] = x_fan_size;
    bytes[13] = y_fan_size;
}

// Offsets 14 and 30 are the first entries of the two 16-step lists. The other 15 of each keep
// their value, zero in a fresh block, which the symmetric rule replaces by the first step.
void scan_config_block::set_first_steps(std::uint8_t x_step, std::uint8_t y_step)
{
    bytes[14] = x_step;
    bytes[30] = y_step;
}

shield_counts shield_config_block::counts() const
{
    shield_counts counts;
    counts.x_start_shield = load_u32(bytes, 48);
    counts.y_end_shield = load_u32(bytes, 52);
    counts.x_end_shield = load_u32(bytes, 56);
    counts.y_start_shield = load_u32(bytes, 60);
    return counts;
}

}  // namespace velmora::orvisto
