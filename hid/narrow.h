#pragma once

#include <string>
#include <string_view>

namespace HID {

// One byte per UTF-16 unit, as the current locale's single-character conversion gives
// it; a unit without a single-byte form becomes 0xFF. The length stays that of `wide`.
std::string narrow(std::wstring_view wide);

}  // namespace HID
