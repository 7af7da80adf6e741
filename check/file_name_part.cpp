/*
 * Escapes text for use in a file name, with a second form that keeps within a length and never
 * splits a UTF-8 character.
 */
#include "check/file_name_part.h"

namespace velmora::orvisto::check {

std::string file_name_part(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string part;
    for (const char c : text) {
        // Where char is signed, a byte above 127 would be negative and the shift below would give
        // a negative index.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= '0' && byte <= '9') || byte == '.' || byte == '_' || byte == '-') {
            part += c;
        } else {
            // A slash becomes %2F and a percent sign %25, so different texts stay different.
            part += '%';
            part += hex[byte >> 4];
            part += hex[byte & 15];
        }
    }
    return part;
}

std::string file_name_part(const std::string& text, std::size_t limit)
{
    std::string part;
    for (std::size_t begin = 0, end = 0; begin < text.size(); begin = end) {
        // A character runs on over its continuation bytes.
        for (end = begin + 1;
             end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++end) {
        }
        const std::string written = file_name_part(text.substr(begin, end - begin));
        // Stops before a character that does not fit whole.
        if (part.size() + written.size() > limit)
            break;
        part += written;
    }
    return part;
}

}  // namespace velmora::orvisto::check
