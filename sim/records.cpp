/*
 * Turns a frame_description into the fixed-layout byte records a controller sends back, with
 * multi-byte numbers in little-endian order. The builders that have a set size start from a
 * zero-filled buffer and write fields at fixed offsets, so bytes that no field covers read as
 * zero. area_contents picks the builder by area number, and the put and get helpers settle the
 * byte order for the rest.
 */
#include "sim/records.h"

#include <algorithm>

namespace sim {
namespace {

constexpr std::size_t name_area_size = 41;
constexpr std::size_t geometry_area_size = 128;
constexpr std::size_t shield_area_size = 65;
constexpr std::size_t layout_area_size = 337;

byte_list name_area(const frame_description& d)
{
    byte_list out(name_area_size, 0);
    // The last byte stays zero so that the name is always terminated.
    const std::size_t n = std::min(d.name.size(), name_area_size - 1);
    std::copy_n(d.name.begin(), n, out.begin());
    return out;
}

byte_list geometry_area(const frame_description& d)
{
    byte_list out(geometry_area_size, 0);
    // The version has the first four bytes to itself; the counts start at byte 4 and would
    // overwrite the tail of a longer one.
    std::copy(d.config_version.begin(), d.config_version.end(), out.begin());
    put_u32(out, 4, d.x_count);
    put_u32(out, 8, d.y_count);
    out[12] = d.x_fan_size;
    out[13] = d.y_fan_size;
    // The x steps fill bytes 14 to 29 and the y steps 30 to 45, one byte each, so a step of -1 is
    // stored as 0xFF.
    for (std::size_t k = 0; k < 16; ++k) {
        out[14 + k] = static_cast<std::uint8_t>(d.x_fan_steps[k]);
        out[30 + k] = static_cast<std::uint8_t>(d.y_fan_steps[k]);
    }
    return out;
}

byte_list shield_area(const frame_description& d)
{
    byte_list out(shield_area_size, 0);
    put_u32(out, 48, d.x_start_shield);
    put_u32(out, 52, d.y_end_shield);
    put_u32(out, 56, d.x_end_shield);
    put_u32(out, 60, d.y_start_shield);
    return out;
}

}  // namespace

// Overwrites bytes in place and never grows the list: at + 1 must already be a valid index.
void put_u16(byte_list& out, std::size_t at, std::uint16_t value)
{
    out[at] = static_cast<std::uint8_t>(value);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put_u32(byte_list& out, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint16_t get_u16(const std::uint8_t* in)
{
    return static_cast<std::uint16_t>(in[0] | in[1] << 8);
}

std::uint32_t get_u32(const std::uint8_t* in)
{
    // The top byte is widened before its shift, since 0x80 or more shifted by 24 does not fit a
    // signed int.
    return in[0] | in[1] << 8 | in[2] << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

byte_list device_record(const frame_description& d)
{
    byte_list out(38, 0);
    out[1] = d.protocol_level;
    put_u32(out, 2, d.id_word_1);
    put_u32(out, 6, d.id_word_2);
    put_u32(out, 11, d.x_count);
    put_u32(out, 15, d.y_count);
    put_u32(out, 19, d.x_fan_size);
    put_u32(out, 23, d.y_fan_size);
    // Going through a signed 32-bit value extends the sign: a step of -2 is sent as FE FF FF FF.
    put_u32(out, 27, static_cast<std::uint32_t>(std::int32_t{d.x_fan_steps[0]}));
    put_u32(out, 31, static_cast<std::uint32_t>(std::int32_t{d.y_fan_steps[0]}));
    out[35] = d.diagonal_inches;
    return out;
}

byte_list config_record(const frame_description& d)
{
    byte_list out(18, 0);
    put_u32(out, 0, d.id_word_1 ^ 0x5A5A5A5Au);
    put_u32(out, 4, d.id_word_2 ^ 0xA5A5A5A5u);
    out[8] = d.layout;
    out[9] = d.diagonal_inches;
    put_u32(out, 10, d.x_count + d.y_count);
    out[14] = d.x_fan_size;
    out[15] = d.y_fan_size;
    return out;
}

byte_list area_contents(const frame_description& d, std::uint16_t area)
{
    switch (area) {
    case 1:
        return name_area(d);
    case 2:
        return geometry_area(d);
    case 3:
        return shield_area(d);
    case 4: {
        byte_list out(layout_area_size, 0);
        out[0] = d.layout;
        return out;
    }
    case 10:
        return byte_list(d.firmware_version.begin(), d.firmware_version.end());
    default:
        return {};
    }
}

}  // namespace sim
