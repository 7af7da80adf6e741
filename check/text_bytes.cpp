/*
 * Walks byte strings as UTF-8, one character at a time. character_length() alone decides what
 * counts as a character; the two converters copy what it accepts and replace or escape what it
 * refuses. On a result of 0 they advance by one byte, so the loops end on any input.
 */
#include "check/text_bytes.h"

#include <cstdint>

namespace velmora::orvisto::check {

std::size_t character_length(const std::string& text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return lead >= 0x20 || lead == '\t' || lead == '\n' ? 1 : 0;
    // 0x80 to 0xBF only continue a character, and 0xC0 and 0xC1 could only start overlong forms,
    // so none of them may lead.
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || i + length > text.size())
        return 0;
    // The mask keeps the lead byte's payload bits: for E2 82 AC the length is 3, 0xFF >> 4 leaves
    // 2, and the loop builds 0x20AC.
    std::uint32_t code = lead & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (byte(i + k) & 0x3F);
    }
    // Indexed by length, the smallest code that needs that many bytes: E0 80 80 decodes to 0,
    // below 0x800, and is refused as overlong.
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool allowed = code >= least[length] && code <= 0x10FFFF &&
                         !(code >= 0xD800 && code <= 0xDFFF) && code != 0xFFFE && code != 0xFFFF;
    return allowed ? length : 0;
}

std::string printable_text(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = character_length(text, i);
        out.append(length ? text.substr(i, length) : "?");
        i += length ? length : 1;
    }
    return out;
}

std::string terminal_text(const std::string& text)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        std::size_t length = character_length(text, i);
        const bool control = length == 1 ? byte(i) < 0x20 || byte(i) == 0x7F
                                         : length == 2 && byte(i) == 0xC2 && byte(i + 1) < 0xA0;
        // Only one byte is escaped per pass. The second byte of a C1 character then stands alone,
        // is refused and escaped in turn: C2 9B becomes \xc2\x9b.
        if (length == 0 || control) {
            out += {'\\', 'x', hex[byte(i) >> 4], hex[byte(i) & 15]};
            length = 1;
        } else if (text[i] == '\\') {
            out += "\\\\";
        } else {
            out.append(text, i, length);
        }
        i += length;
    }
    return out;
}

}  // namespace velmora::orvisto::check
