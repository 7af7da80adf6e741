#pragma once

// The layout of one 64-byte report carrying a fragment of a message:
//   0 report id, 1 command, 2 index (high nibble) and count (low nibble),
//   3 reserved (low nibble), 4 checksum of the whole payload, 5..63 payload part.

#include <array>
#include <cstddef>
#include <cstdint>

#include "protocol/message.h"

namespace zundrel::vendor {

constexpr std::size_t fragmentSize = 64;
constexpr std::size_t fragmentHeaderSize = 5;
constexpr std::size_t fragmentPayloadSize = fragmentSize - fragmentHeaderSize;  // 59

using Fragment = std::array<std::uint8_t, fragmentSize>;

std::size_t FragmentCount(const Message& message);
std::uint8_t Checksum(const std::uint8_t* bytes, std::size_t length);
// Fills `fragment` with part `index` of `message`; `checksum` is that of its whole payload.
void BuildFragment(const Message& message, std::size_t index, std::uint8_t checksum,
                   Fragment& fragment);

}  // namespace zundrel::vendor
