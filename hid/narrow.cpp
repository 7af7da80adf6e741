/*
 * Converts wide text to bytes one unit at a time, so the result depends on the current C locale.
 */
#include "hid/narrow.h"

#include <cstdio>
#include <cwchar>

namespace HID {

std::string narrow(std::wstring_view wide)
{
    std::string out;
    out.reserve(wide.size());
    for (const wchar_t unit : wide) {
        const int byte = std::wctob(static_cast<std::wint_t>(unit));
        out.push_back(static_cast<char>(byte == EOF ? 0xFF : byte));
    }
    return out;
}

}  // namespace HID
