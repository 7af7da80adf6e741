#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <utility>

namespace sim {

// One virtual touch frame: what its controller reports about itself and the physical
// state of its LEDs, from which every scan frame is computed.
struct frame_description {
    std::uint8_t protocol_level = 60;          // reply byte 1 of command 16 (bit 7 set = refused)
    std::uint32_t x_count = 32, y_count = 24;  // LEDs per axis
    std::uint8_t x_fan_size = 7, y_fan_size = 7;
    // Area 2; older levels report steps[0] in command 16.
    std::array<std::int8_t, 16> x_fan_steps{1}, y_fan_steps{1};
    std::array<std::uint8_t, 4> config_version{2, 3, 0, 0};
    std::uint32_t x_start_shield = 0, y_end_shield = 0, x_end_shield = 0,
                  y_start_shield = 0;                          // area 3
    std::uint8_t layout = 0;                                   // area 4, byte 0
    std::array<std::uint8_t, 4> firmware_version{1, 0, 0, 0};  // area 10
    std::string name = "virtual frame";                        // area 1 (41 bytes, zero-padded)
    std::string serial;                          // the HID serial number string; empty: none
    std::uint32_t id_word_1 = 0, id_word_2 = 0;  // command 16 bytes 2..9
    std::uint8_t diagonal_inches = 55;
    std::set<std::uint32_t> dead_senders, dead_receivers;  // LED indices (Y run first, then X)
    std::set<std::pair<std::uint32_t, std::uint32_t>> blocked_lines;  // (sender, receiver)
    // LEDs with a loose contact: dark in every flicker_period-th scan frame (the k-th, the
    // 2k-th, ...) and working in the others. 0 or 1: no flicker; at most 65536.
    std::set<std::uint32_t> flickering_senders, flickering_receivers;
    std::uint32_t flicker_period = 0;
    double frames_per_second = 100;  // 0: a new scan frame whenever the host reads
    std::uint16_t vendor_id = 0x1209, product_id = 0x0001, usage_page = 0xFF00;
    std::string path = "sim:frame0";
};

// A 48 x 32 frame of the newest level with a few dead LEDs and some shielding; the
// demo and most tests start from it. More presets are in sim/presets.h.
frame_description demo_frame();

}  // namespace sim
