#pragma once

#include <array>
#include <cstdint>

namespace velmora::orvisto::check::format {

// The header: magic, then the version (u16) and a reserved u16. The magic's CR LF shows
// a file that passed through a text-mode copy.
constexpr std::array<std::uint8_t, 8> magic{'O', 'R', 'V', 'R', 'E', 'C', '\r', '\n'};
constexpr std::size_t header_size = 12;
// Each record: type (u8), payload length (u32), payload.
constexpr std::size_t record_header_size = 5;

enum record_type : std::uint8_t {
    controller = 1,
    device_info = 2,
    area = 3,
    reference_levels = 4,
    scan_frame = 5,
    end = 6,
};

constexpr std::size_t device_info_size = 40;  // ten u32, in DeviceInfo's order after `size`
constexpr std::size_t frame_time_size = 8;
constexpr std::size_t end_size = 4;
constexpr std::size_t longest_text = 4096;  // path and model

}  // namespace velmora::orvisto::check::format
