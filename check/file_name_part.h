#pragma once

#include <string>

namespace velmora::orvisto::check {

// `text` as part of a file name: every byte outside [A-Za-z0-9._-] is written as %XX, so
// that no text (a path, or a serial a device chose) can name another folder, and different
// texts never share a name.
std::string file_name_part(const std::string& text);

}  // namespace velmora::orvisto::check
