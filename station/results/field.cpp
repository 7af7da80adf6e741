/*
 * Tries the variant's integer, then its real, and otherwise returns the string unquoted and
 * unchanged.
 */
#include "station/results/field.h"

#include <cstdio>

namespace velmora::orvisto::station {

std::string field_text(const field& value)
{
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&value)) {
        char text[32];
        // Seventeen significant digits read back as the same double: 0.1 gives
        // 0.10000000000000001.
        std::snprintf(text, sizeof text, "%.17g", *d);
        return text;
    }
    return std::get<std::string>(value);
}

}  // namespace velmora::orvisto::station
