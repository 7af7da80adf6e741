/*
 * Reads small text files and picks device ids, names and creation numbers out of their text. The
 * parsers take strings rather than paths and share no state, so text from `read_small_file` can go
 * straight in. Each number passes through `parse_hex`, which takes a range whole or not at all.
 */
#include "hid/linux/sysfs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <sstream>
#include <string_view>

namespace HID {
namespace linux {
namespace {

template <class Number>
std::optional<Number> parse_hex(const char* first, const char* last)
{
    Number value{};
    // `from_chars` fails on overflow and stops at the first character that is no hex digit, so
    // `end != last` refuses "12g" and "0x12".
    const auto [end, error] = std::from_chars(first, last, value, 16);
    if (error != std::errc{} || end != last || first == last)
        return std::nullopt;
    return value;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.remove_suffix(1);
    return text;
}

// "bus:vendor:product", each hex; the kernel prints the ids with eight digits.
bool parse_hid_id(std::string_view value, uevent_type& out)
{
    const auto first = value.find(':');
    // Without a first colon the search starts at npos and finds nothing; `first + 1` would wrap to
    // 0.
    const auto second = value.find(':', first == value.npos ? first : first + 1);
    if (first == value.npos || second == value.npos)
        return false;
    const auto vendor = parse_hex<std::uint32_t>(value.data() + first + 1, value.data() + second);
    const auto product =
        parse_hex<std::uint32_t>(value.data() + second + 1, value.data() + value.size());
    // 00001209 passes as 0x1209; 00011209 is refused here instead of losing its top digit in the
    // cast.
    if (!vendor || !product || *vendor > 0xFFFF || *product > 0xFFFF)
        return false;
    out.vendor_id = static_cast<std::uint16_t>(*vendor);
    out.product_id = static_cast<std::uint16_t>(*product);
    out.ids_known = true;
    return true;
}

}  // namespace

std::optional<std::string> read_small_file(const std::string& path, std::size_t limit)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // One byte over the limit, so that a longer file shows itself: with a limit of 4, a fifth byte
    // means failure.
    std::string content(limit + 1, '\0');
    std::size_t filled = 0;
    bool failed = false;
    while (filled < content.size()) {
        // A read may return less than asked, so the loop goes on until end of file, an error or a
        // full buffer.
        const ssize_t got = ::read(fd, content.data() + filled, content.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            failed = got < 0;
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (failed || filled > limit)
        return std::nullopt;
    content.resize(filled);
    return content;
}

uevent_type parse_uevent(const std::string& text)
{
    uevent_type out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::string_view entry(line);
        // A malformed id line leaves `ids_known` as it was, and the other lines still count.
        if (entry.rfind("HID_ID=", 0) == 0)
            parse_hid_id(entry.substr(7), out);
        else if (entry.rfind("HID_NAME=", 0) == 0)
            out.name = std::string(entry.substr(9));
        else if (entry.rfind("HID_UNIQ=", 0) == 0)
            out.uniq = std::string(entry.substr(9));
    }
    return out;
}

std::optional<std::uint64_t> creation_sequence(const std::string& hid_device_name)
{
    const auto dot = hid_device_name.rfind('.');
    if (dot == std::string::npos)
        return std::nullopt;
    return parse_hex<std::uint64_t>(hid_device_name.data() + dot + 1,
                                    hid_device_name.data() + hid_device_name.size());
}

std::optional<std::uint16_t> parse_hex16(const std::string& text)
{
    // The line end must go first, since `parse_hex` refuses trailing text.
    const std::string_view digits = trimmed(text);
    return parse_hex<std::uint16_t>(digits.data(), digits.data() + digits.size());
}

}  // namespace linux
}  // namespace HID
