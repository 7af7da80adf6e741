#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace velmora::orvisto::station {

// One value of a results row, as both databases take it.
using field = std::variant<std::int64_t, double, std::string>;

// The value as SQL text: integers as they are, reals to the last digit.
std::string field_text(const field& value);

}  // namespace velmora::orvisto::station
