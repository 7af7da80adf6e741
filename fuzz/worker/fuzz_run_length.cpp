// Scan frames come from the device: the decoder must stay inside its output whatever
// they hold. The first two bytes choose the output size, the rest is the coded frame.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "worker/run_length.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::uint32_t out_len = data[0] | data[1] << 8;
    std::vector<std::uint8_t> out(out_len);  // exact size, so the sanitizer sees any overrun
    const std::uint32_t written = velmora::orvisto::decode_run_length(
        out.data(), out_len, data + 2, static_cast<std::uint32_t>(size - 2));
    if (written > out_len)
        std::abort();
    return 0;
}
