#pragma once

#include <gmock/gmock.h>

#include <regex>
#include <string>

// gtest's own regular expressions are POSIX's on Linux but a small subset on Windows.
MATCHER_P(ContainsStdRegex, pattern, "contains regular expression \"" + std::string(pattern) + "\"")
{
    return std::regex_search(arg, std::regex(pattern));
}
