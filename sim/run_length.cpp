/*
 * Packs mask bytes in one greedy pass from left to right, choosing for each stretch of equal bytes
 * between a two-byte run token and plain literals, then appends the end mark.
 */
#include "sim/run_length.h"

#include <cstddef>

namespace sim {
namespace {

constexpr std::size_t shortest_run = 3;
// A run of 256 bytes of 0x7F would read as the end mark FF FF.
std::size_t longest_run(std::uint8_t value)
{
    return value == 0x7F ? 255 : 256;
}

}  // namespace

std::vector<std::uint8_t> encode_run_length(const std::vector<std::uint8_t>& masks)
{
    std::vector<std::uint8_t> out;
    out.reserve(masks.size() + 4);
    std::size_t i = 0;
    while (i < masks.size()) {
        const std::uint8_t value = masks[i];
        std::size_t run = 1;
        while (i + run < masks.size() && masks[i + run] == value && run < longest_run(value))
            ++run;
        // Two equal bytes take two bytes either way, so a run pays only from three: 05 05 05 05
        // becomes 85 03.
        if (run >= shortest_run) {
            out.push_back(static_cast<std::uint8_t>(0x80 | value));
            out.push_back(static_cast<std::uint8_t>(run - 1));
        } else {
            out.insert(out.end(), run, value);
        }
        i += run;
    }
    out.insert(out.end(), {0xFF, 0xFF, 0x00, 0x00});
    return out;
}

}  // namespace sim
