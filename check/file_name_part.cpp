#include "check/file_name_part.h"

namespace velmora::orvisto::check {

std::string file_name_part(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string part;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= '0' && byte <= '9') || byte == '.' || byte == '_' || byte == '-') {
            part += c;
        } else {
            part += '%';
            part += hex[byte >> 4];
            part += hex[byte & 15];
        }
    }
    return part;
}

}  // namespace velmora::orvisto::check
