#pragma once

#include <cstdint>

namespace velmora::orvisto {

// Decodes the controller's run-length form of a scan frame: literal bytes (bit 7 clear),
// runs "0x80|value, count-1", and the end mark FF FF; every token needs four input bytes
// left. Returns the bytes written, or 0 when the input lacks a proper end mark or the
// output fills up first. A run longer than the space left is clipped to `out`.
std::uint32_t decode_run_length(std::uint8_t* out, std::uint32_t out_len, const std::uint8_t* in,
                                std::uint32_t in_len);

}  // namespace velmora::orvisto
