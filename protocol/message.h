#pragma once

#include <cstdint>
#include <vector>

namespace zundrel::vendor {

// One protocol message as the controller and the host exchange it. A received payload is
// always a whole number of 59-byte fragment parts, padding included: there is no length
// field, so users take the bytes they expect from its start.
struct Message {
    std::uint8_t reportId = 0;
    std::uint8_t command = 0;
    std::uint8_t reserved = 0;  // low nibble only; never sent
    std::vector<std::uint8_t> payload;
};

}  // namespace zundrel::vendor
