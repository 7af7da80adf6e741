/*
 * Joins the fragments of one message in a buffer that outlives the calls, judging each by the
 * number already collected, and swaps the whole payload out when the last one arrives.
 */
#include "protocol/reassembly.h"

#include <algorithm>

#include "protocol/framing.h"

namespace zundrel::vendor {

namespace {

constexpr std::size_t indexCycle = 14;
constexpr std::uint8_t streamingCount = 15;

}  // namespace

Reassembly::Reassembly()
{
    payload.reserve(fragmentPayloadSize);
}

void Reassembly::Reset()
{
    payload.clear();
    collected = 0;
}

bool Reassembly::Add(const std::uint8_t* report, std::size_t length, Message& message)
{
    Fragment fragment{};
    std::copy(report, report + std::min(length, fragmentSize), fragment.begin());
    const std::uint8_t index = fragment[2] >> 4;
    const std::uint8_t count = fragment[2] & 0x0F;

    if (index >= count || index != collected % indexCycle || collected + 1 > maxFragments) {
        Reset();
        return false;
    }
    payload.insert(payload.end(), fragment.begin() + fragmentHeaderSize, fragment.end());
    ++collected;
    // The sixteenth and last fragment of a streamed message has index 15 % 14 = 1, so it must
    // carry count 2 to end the message.
    if (count == streamingCount || index + 1 != count)
        return false;

    message.reportId = fragment[0];
    message.command = fragment[1];
    message.reserved = fragment[3] & 0x0F;
    // The caller's old buffer becomes the next message's: no allocation once warmed up.
    message.payload.swap(payload);
    payload.clear();
    collected = 0;
    return true;
}

}  // namespace zundrel::vendor
