/*
 * Expands a run-length coded frame into one byte per value, without writing past the output's
 * length.
 */
#include "worker/run_length.h"

#include <algorithm>

namespace velmora::orvisto {

std::uint32_t decode_run_length(std::uint8_t* out, std::uint32_t out_len, const std::uint8_t* in,
                                std::uint32_t in_len)
{
    std::uint32_t q = 0;
    std::uint32_t w = 0;
    while (q < in_len) {
        if (w >= out_len || in_len - q < 4)
            return 0;
        if (in[q] == 0xFF && in[q + 1] == 0xFF)
            return w;
        if (in[q] & 0x80) {
            // The bytes 83 04 give five values of 3: the count byte holds one less than the run,
            // and bit 7 only marks it.
            const std::uint32_t run = std::min<std::uint32_t>(in[q + 1] + 1u, out_len - w);
            std::fill_n(out + w, run, static_cast<std::uint8_t>(in[q] & 0x7F));
            w += run;
            q += 2;
        } else {
            out[w++] = in[q++];
        }
    }
    return w;
}

}  // namespace velmora::orvisto
