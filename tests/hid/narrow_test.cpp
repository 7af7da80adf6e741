/*
 * Runs HID::narrow over a table in which each wide unit must give exactly one byte: ASCII
 * unchanged, Chinese characters as 0xFF, an embedded null kept, and a 301-unit string not cut
 * short.
 */
#include <gtest/gtest.h>

#include <string>

#include "hid/narrow.h"

namespace {

// In the "C" locale that every program starts in.
TEST(Narrow, OneBytePerUnit)
{
    const struct {
        std::wstring wide;
        std::string narrow;
    } cases[] = {
        {L"", ""},
        {L"\\\\?\\hid#vid_1209&pid_0001#7&1a2b&0&0000",
         "\\\\?\\hid#vid_1209&pid_0001#7&1a2b&0&0000"},
        {L"Frame \x4E2D\x6587", "Frame \xFF\xFF"},
        {std::wstring(L"a\0b", 3), std::string("a\0b", 3)},
        {std::wstring(300, L'x') + L'\x4E2D', std::string(300, 'x') + '\xFF'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HID::narrow(c.wide), c.narrow);
}

}  // namespace
