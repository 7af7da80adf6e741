/*
 * Builds a UUID's text from 16 random bytes, then overwrites the first six with the time and the
 * top bits of two others with version and variant. The time goes in highest byte first, which is
 * what makes the ids sort by time as text; within one millisecond their order is random.
 */
#include "station/check_id.h"

#include <array>
#include <cstdint>
#include <random>

namespace velmora::orvisto::station {
namespace {

std::array<std::uint8_t, 16> random_bytes()
{
    // random_device draws from the system's source, so cloned stations differ too.
    static thread_local std::random_device source;
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const std::uint32_t word = source();
        for (std::size_t b = 0; b < 4; ++b)
            bytes[i + b] = static_cast<std::uint8_t>(word >> (8 * b));
    }
    return bytes;
}

}  // namespace

std::string new_check_id(std::chrono::system_clock::time_point time)
{
    const auto millis = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count());
    std::array<std::uint8_t, 16> bytes = random_bytes();
    // Byte 0 takes bits 40 to 47 of the milliseconds, byte 5 the lowest eight.
    for (int i = 0; i < 6; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(millis >> (8 * (5 - i)));
    bytes[6] = static_cast<std::uint8_t>(0x70 | (bytes[6] & 0x0f));  // version 7
    bytes[8] = static_cast<std::uint8_t>(0x80 | (bytes[8] & 0x3f));  // RFC 9562 variant
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before these bytes group the 32 digits as 8-4-4-4-12, 36 characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0f];
    }
    return text;
}

}  // namespace velmora::orvisto::station
