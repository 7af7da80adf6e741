/*
 * Turns single values of a check, such as versions, LED numbers, rates, device ids and open
 * errors, into the short texts that people and reports read.
 */
#include "check/format.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <locale>
#include <sstream>

namespace velmora::orvisto::check {

std::string version_text(const version& v)
{
    return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." +
           std::to_string(v[3]);
}

std::vector<int> used_steps(const fan_steps& steps, std::uint8_t fan_size)
{
    // A fan of n lines uses n - 1 steps, so 5 lines give 4. The clamp makes sizes 0 and 1 count as
    // 2, which gives one step, and keeps a size beyond the array from reading past its end.
    const std::size_t count = std::clamp<std::size_t>(fan_size, 2, steps.size() + 1) - 1;
    return {steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(count)};
}

std::string led_text(const led_number& led)
{
    return std::string(1, axis_letter(led)) + " " + std::to_string(led.number);
}

std::string fixed_text(double value, int decimals)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}

std::string frames_per_second_text(double rate)
{
    return fixed_text(rate, 1);
}

std::string hex4(std::uint16_t value)
{
    // A 16-bit value has at most four hex digits, so five bytes with the terminator would do.
    // Smaller values are padded with zeros: 0x1f becomes "001f".
    char text[8];
    std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(value));
    return text;
}

std::string ids_text(std::uint16_t vendor_id, std::uint16_t product_id)
{
    return hex4(vendor_id) + ":" + hex4(product_id);
}

// The Windows source's reasons come from the system's own errors, which no udev rule mends.
std::string open_error_text(int error)
{
#ifdef _WIN32
    if (error == EBUSY)
        return "another program holds it";
    if (error == EACCES || error == EPERM)
        return "access denied";
#else
    if (error == EACCES || error == EPERM)
        return "permission denied (install the udev rule or join its group)";
#endif
    return std::strerror(error);
}

}  // namespace velmora::orvisto::check
