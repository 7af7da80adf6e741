/*
 * Cuts a message into fixed-size fragments, each with a header that tells its place and carries a
 * checksum supplied by the caller. An empty payload still makes one fragment, a header followed by
 * zeros.
 */
#include "protocol/framing.h"

#include <algorithm>
#include <numeric>

namespace zundrel::vendor {

std::size_t FragmentCount(const Message& message)
{
    const std::size_t length = message.payload.size();
    return length == 0 ? 1 : (length + fragmentPayloadSize - 1) / fragmentPayloadSize;
}

std::uint8_t Checksum(const std::uint8_t* bytes, std::size_t length)
{
    // Summed as unsigned int, then cut to the low byte: 200 + 100 gives 44.
    return static_cast<std::uint8_t>(std::accumulate(bytes, bytes + length, 0u));
}

void BuildFragment(const Message& message, std::size_t index, std::uint8_t checksum,
                   Fragment& fragment)
{
    const std::size_t count = FragmentCount(message);
    fragment.fill(0);
    fragment[0] = message.reportId;
    fragment[1] = message.command;
    // Index in the high half, count in the low: index 1 of 3 gives 0x13.
    fragment[2] = static_cast<std::uint8_t>(((index & 0x0F) << 4) | (count & 0x0F));
    fragment[4] = checksum;
    const std::size_t begin = std::min(index * fragmentPayloadSize, message.payload.size());
    const std::size_t end = std::min(begin + fragmentPayloadSize, message.payload.size());
    std::copy(message.payload.begin() + begin, message.payload.begin() + end,
              fragment.begin() + fragmentHeaderSize);
}

}  // namespace zundrel::vendor
