#include "check/device_lock.h"

namespace velmora::orvisto::check {

std::string lock_file_name(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string name = "orvisto-check-";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= '0' && byte <= '9') || byte == '.' || byte == '_' || byte == '-') {
            name += c;
        } else {
            name += '%';
            name += hex[byte >> 4];
            name += hex[byte & 15];
        }
    }
    return name + ".lock";
}

}  // namespace velmora::orvisto::check
