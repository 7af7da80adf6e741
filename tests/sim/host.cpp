/*
 * Builds single-fragment requests and puts the frame's fragments back together into messages, so
 * that tests can talk in commands and payloads. Both directions share one layout of 64 bytes, with
 * the payload behind a header of five. call() sends a request and waits for its reply, and
 * read_area() repeats call() until an area is read. Failures come back as an empty optional or a
 * short list.
 */
#include "tests/sim/host.h"

#include <algorithm>
#include <numeric>

namespace simtest {

// The payload may hold up to 59 bytes, the room behind the header. The checksum is its sum modulo
// 256: area_request(2, 0, 53) gives 55.
HID::bytes request(std::uint8_t command, const byte_list& payload)
{
    HID::bytes r(64, 0);
    r[0] = 4;
    r[1] = command;
    r[2] = 0x01;
    std::copy(payload.begin(), payload.end(), r.begin() + 5);
    r[4] = static_cast<std::uint8_t>(std::accumulate(payload.begin(), payload.end(), 0u));
    return r;
}

std::optional<message> next_message(sim::touch_frame& frame, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<HID::bytes> collected;
    HID::bytes r;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (frame.host_read(r, std::max(left, 1ms)) != sim::read_result::report)
            return std::nullopt;
        if (r.size() != 64)
            return std::nullopt;
        const unsigned index = r[2] >> 4, count = r[2] & 0x0F;
        // Count 15 means that more fragments follow, and the index starts again after 14 of them.
        // A message of 20 has indexes 0 to 13 with count 15, then 0 to 5 with count 6. A fragment
        // out of turn is dropped along with what was collected, even if it could start a message.
        if (index >= count || index != collected.size() % 14) {
            collected.clear();
            continue;
        }
        collected.push_back(r);
        if (count == 15 || index + 1 != count)
            continue;

        message m;
        m.command = r[1];
        m.fragments = collected;
        for (const auto& f : collected)
            m.payload.insert(m.payload.end(), f.begin() + 5, f.end());
        const auto sum =
            static_cast<std::uint8_t>(std::accumulate(m.payload.begin(), m.payload.end(), 0u));
        m.checksum_ok = std::all_of(collected.begin(), collected.end(),
                                    [&](const HID::bytes& f) { return f[4] == sum; });
        return m;
    }
    return std::nullopt;
}

std::optional<message> next_message_of(sim::touch_frame& frame, std::uint8_t command,
                                       std::chrono::milliseconds timeout)
{
    // One deadline covers the skipped messages too, so a flood of events cannot keep the loop
    // going.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        auto m = next_message(frame, std::max(left, 1ms));
        if (!m)
            return std::nullopt;
        if (m->command == command)
            return m;
    }
    return std::nullopt;
}

std::optional<message> call(sim::touch_frame& frame, std::uint8_t command, const byte_list& payload)
{
    if (!frame.host_write(request(command, payload)))
        return std::nullopt;
    return next_message_of(frame, command);
}

byte_list area_request(std::uint16_t area, std::uint16_t offset, std::uint16_t length)
{
    byte_list p(59, 0);
    p[0] = static_cast<std::uint8_t>(area);
    p[1] = static_cast<std::uint8_t>(area >> 8);
    p[2] = static_cast<std::uint8_t>(offset);
    p[3] = static_cast<std::uint8_t>(offset >> 8);
    p[4] = static_cast<std::uint8_t>(length);
    p[5] = static_cast<std::uint8_t>(length >> 8);
    return p;
}

byte_list read_area(sim::touch_frame& frame, std::uint16_t area, std::uint16_t length)
{
    byte_list out;
    while (out.size() < length) {
        const auto chunk =
            static_cast<std::uint16_t>(std::min<std::size_t>(length - out.size(), 53));
        const auto reply =
            call(frame, 64, area_request(area, static_cast<std::uint16_t>(out.size()), chunk));
        if (!reply)
            break;
        // Limited to what was asked for, so a count that is too high cannot read past the payload:
        // 6 + 53 = 59.
        const std::size_t n =
            std::min<std::size_t>(reply->payload[4] | reply->payload[5] << 8, chunk);
        out.insert(out.end(), reply->payload.begin() + 6, reply->payload.begin() + 6 + n);
        if (n < chunk)
            break;
    }
    return out;
}

byte_list decode_run_length(const byte_list& in, std::size_t length, bool& ended)
{
    byte_list out;
    ended = false;
    std::size_t q = 0;
    while (q + 4 <= in.size()) {
        // Tested before the length, so a mark right behind the last byte is still found.
        if (in[q] == 0xFF && in[q + 1] == 0xFF) {
            ended = true;
            break;
        }
        if (out.size() >= length)
            break;
        // A set high bit starts a run: 0x83 0x02 gives the value 3 three times. The last run may
        // go past the length.
        if (in[q] & 0x80) {
            out.insert(out.end(), in[q + 1] + 1u, static_cast<std::uint8_t>(in[q] & 0x7F));
            q += 2;
        } else {
            out.push_back(in[q++]);
        }
    }
    return out;
}

std::uint32_t u32(const byte_list& bytes, std::size_t at)
{
    // The top byte is widened first, because as an int it could shift into the sign bit.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

}  // namespace simtest
