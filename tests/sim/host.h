#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "hid/device.h"
#include "sim/touch_frame.h"

// The host's side, as small as the tests need: requests out, messages reassembled in.
namespace simtest {

using byte_list = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

HID::bytes request(std::uint8_t command, const byte_list& payload = {});

struct message {
    std::uint8_t command = 0;
    byte_list payload;  // 59 bytes per fragment, padding included
    std::vector<HID::bytes> fragments;
    bool checksum_ok = true;  // every fragment carries the sum of the payload
};

// The next whole message; stray fragments are dropped as a host drops them.
std::optional<message> next_message(sim::touch_frame& frame,
                                    std::chrono::milliseconds timeout = 2s);
// The next message with this command, skipping others.
std::optional<message> next_message_of(sim::touch_frame& frame, std::uint8_t command,
                                       std::chrono::milliseconds timeout = 2s);
// Sends a request and waits for the message that carries its command.
std::optional<message> call(sim::touch_frame& frame, std::uint8_t command,
                            const byte_list& payload = {});

byte_list area_request(std::uint16_t area, std::uint16_t offset, std::uint16_t length);
// Reads a whole area in chunks of 53 bytes, stopping at a short chunk.
byte_list read_area(sim::touch_frame& frame, std::uint16_t area, std::uint16_t length);

// Decodes run-length coded masks, stopping once more than `length` bytes came out;
// `ended` tells whether the end mark was found with its four bytes.
byte_list decode_run_length(const byte_list& in, std::size_t length, bool& ended);

std::uint32_t u32(const byte_list& bytes, std::size_t at);

}  // namespace simtest
