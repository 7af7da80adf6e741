/*
 * Breaks a time into calendar fields in the chosen zone and formats them through a 64-byte buffer.
 * When the text does not fit, strftime returns 0 and the result is an empty string.
 */
#include "station/calendar_text.h"

#include <ctime>

namespace velmora::orvisto::station {

std::string calendar_text(std::chrono::system_clock::time_point time, const char* format,
                          clock_zone zone)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm fields{};
#ifdef _WIN32
    zone == clock_zone::utc ? gmtime_s(&fields, &seconds) : localtime_s(&fields, &seconds);
#else
    zone == clock_zone::utc ? gmtime_r(&seconds, &fields) : localtime_r(&seconds, &fields);
#endif
    char text[64];
    return std::string(text, std::strftime(text, sizeof text, format, &fields));
}

}  // namespace velmora::orvisto::station
