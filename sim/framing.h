#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

constexpr std::size_t report_size = 64;
constexpr std::size_t fragment_payload = 59;
constexpr std::uint8_t report_id = 4;

using report = std::array<std::uint8_t, report_size>;

// Splits one message into the 64-byte input reports that carry it. Messages of more
// fragments than the count nibble can close are streamed: count 15 on every fragment
// but the last, indexes running modulo 14.
std::vector<report> frame_message(std::uint8_t command, const std::uint8_t* payload,
                                  std::size_t length);

std::uint8_t checksum(const std::uint8_t* payload, std::size_t length);

}  // namespace sim
