/*
 * Cuts a message into fixed 64-byte reports, each with a header that lets a receiver put the
 * pieces back in order. The checksum is taken once over the whole payload, and the same value goes
 * into each fragment. Payload bytes begin at offset 5, and whatever the payload does not fill
 * stays zero.
 */
#include "sim/framing.h"

#include <algorithm>
#include <numeric>

namespace sim {
namespace {

// A receiver expects index (position modulo 14), and count 15 means "more follow", so
// only messages of up to 14 fragments can state their count.
constexpr std::size_t max_counted_fragments = 14;
constexpr std::uint8_t continues = 15;

std::uint8_t index_and_count(std::size_t position, std::size_t fragments)
{
    if (fragments <= max_counted_fragments)
        return static_cast<std::uint8_t>(position << 4 | fragments);
    // With 16 fragments, position 14 gets index 0 and count 15, and the closing position 15 gets
    // index 1 and count 2.
    const auto index = static_cast<std::uint8_t>(position % max_counted_fragments);
    const bool last = position + 1 == fragments;
    return static_cast<std::uint8_t>(index << 4 | (last ? index + 1 : continues));
}

}  // namespace

std::uint8_t checksum(const std::uint8_t* payload, std::size_t length)
{
    return static_cast<std::uint8_t>(std::accumulate(payload, payload + length, 0u));
}

std::vector<report> frame_message(std::uint8_t command, const std::uint8_t* payload,
                                  std::size_t length)
{
    // Rounds up, so 60 bytes take two fragments; an empty message still gets one.
    const std::size_t fragments =
        std::max<std::size_t>(1, (length + fragment_payload - 1) / fragment_payload);
    const std::uint8_t sum = checksum(payload, length);
    std::vector<report> out(fragments);
    for (std::size_t i = 0; i < fragments; ++i) {
        report& r = out[i];
        r.fill(0);
        r[0] = report_id;
        r[1] = command;
        r[2] = index_and_count(i, fragments);
        r[4] = sum;
        const std::size_t begin = i * fragment_payload;
        const std::size_t end = std::min(length, begin + fragment_payload);
        if (begin < end)
            std::copy(payload + begin, payload + end, r.begin() + 5);
    }
    return out;
}

}  // namespace sim
