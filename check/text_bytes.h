#pragma once

#include <cstddef>
#include <string>

namespace velmora::orvisto::check {

// Length of the well-formed UTF-8 character at text[i] that XML allows (no control
// characters but tab and newline), or 0.
std::size_t character_length(const std::string& text, std::size_t i);

// The text with every byte that starts no such character replaced by '?': a controller's
// strings as reports and databases take them.
std::string printable_text(const std::string& text);

// The text as a terminal shows it without acting on it: control characters (C0, DEL and C1,
// which start escape sequences) and bytes that start no UTF-8 character written as \xHH,
// the backslash as \\.
std::string terminal_text(const std::string& text);

}  // namespace velmora::orvisto::check
