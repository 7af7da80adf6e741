#pragma once

#include <cstdint>
#include <vector>

#include "sim/frame_description.h"

namespace sim {

using byte_list = std::vector<std::uint8_t>;

// Reply to command 16: the 38-byte device description.
byte_list device_record(const frame_description& description);
// Reply to command 18: the 18-byte configuration record.
byte_list config_record(const frame_description& description);
// The whole of data area `area`, or empty when the controller has no such area.
byte_list area_contents(const frame_description& description, std::uint16_t area);

void put_u16(byte_list& out, std::size_t at, std::uint16_t value);
void put_u32(byte_list& out, std::size_t at, std::uint32_t value);
std::uint16_t get_u16(const std::uint8_t* in);
std::uint32_t get_u32(const std::uint8_t* in);

}  // namespace sim
