#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "protocol/message.h"

namespace zundrel::vendor {

// Collects incoming fragments into messages. Fragments are checked against what has been
// collected so far; one that does not fit drops everything collected, itself included.
// A fragment with count 15 announces more to come, and indexes run modulo 14, so that a
// sender can stream messages of more than 15 fragments.
class Reassembly {
public:
    static constexpr std::size_t maxFragments = 260;

    Reassembly();

    // Feeds one input report (report id first; only its first 64 bytes count, missing ones
    // are zero). True when it completed a message, which is then moved into `message`.
    bool Add(const std::uint8_t* report, std::size_t length, Message& message);
    void Reset();
    std::size_t Collected() const { return collected; }

private:
    std::vector<std::uint8_t> payload;
    std::size_t collected = 0;
};

}  // namespace zundrel::vendor
