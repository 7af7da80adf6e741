#pragma once

#include <cstdint>
#include <vector>

namespace sim {

// Run-length codes mask bytes (all below 0x80): a literal is the byte itself, a run is
// (0x80 | value, length - 1), and FF FF plus two unused bytes end the code, so that every
// token has four input bytes left behind it.
std::vector<std::uint8_t> encode_run_length(const std::vector<std::uint8_t>& masks);

}  // namespace sim
