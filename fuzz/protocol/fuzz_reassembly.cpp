// Drives the reassembly with arbitrary report sequences. Input: records of one length byte
// (taken modulo 80, so that short, exact and over-long reports all occur) and that many
// report bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "protocol/reassembly.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using zundrel::vendor::Reassembly;
    Reassembly reassembly;
    zundrel::vendor::Message message;
    std::size_t at = 0;
    while (at < size) {
        const std::size_t length = std::min<std::size_t>(data[at] % 80, size - at - 1);
        ++at;
        if (reassembly.Add(data + at, length, message)) {
            const std::size_t payload = message.payload.size();
            if (payload == 0 || payload % 59 != 0 || payload > Reassembly::maxFragments * 59)
                std::abort();
        }
        if (reassembly.Collected() > Reassembly::maxFragments)
            std::abort();
        at += length;
    }
    return 0;
}
