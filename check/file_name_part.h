#pragma once

#include <cstddef>
#include <string>

namespace velmora::orvisto::check {

// `text` as part of a file name: every byte outside [A-Za-z0-9._-] is written as %XX, so
// that no text (a path, or a serial a device chose) can name another folder, and different
// texts never share a name.
std::string file_name_part(const std::string& text);

// The same, cut to at most `limit` bytes before a character (UTF-8) that would not fit
// whole in its written form.
std::string file_name_part(const std::string& text, std::size_t limit);

}  // namespace velmora::orvisto::check
