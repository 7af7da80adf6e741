/*
 * Assigns a check's UTC time to a calendar day, in UTC or in the machine's local zone, and gives
 * the zone's offset at that moment. The offset comes from reading the local fields back as if they
 * were UTC and comparing the two counts of seconds, which rests on day arithmetic that knows no
 * zone. Text that is not a valid time yields no day.
 */
#include "station/results/check_day.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace velmora::orvisto::station {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, whatever the C library's time_t
// functions make of the zone.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d)
{
    // The year is counted from March, so January and February belong to the year before and a leap
    // day comes last.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted by 399 to round down.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // March becomes month 0 and February 11, which puts March 1 at day 0 of the year.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the era is 4 and the day within it 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::int64_t seconds_of(const std::tm& t)
{
    return days_from_civil(t.tm_year + 1900, static_cast<unsigned>(t.tm_mon + 1),
                           static_cast<unsigned>(t.tm_mday)) *
               86400 +
           t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
}

std::string day_text(const std::tm& t)
{
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return text;
}

// The digits of text[at, at + count) as a number; -1 where one is not a digit.
int digits(const std::string& text, std::size_t at, std::size_t count)
{
    int n = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        n = n * 10 + (text[i] - '0');
    }
    return n;
}

// YYYY-MM-DDTHH:MM:SSZ, without a regular expression: it runs once per check.
std::optional<std::tm> parse_utc(const std::string& text)
{
    // The length is tested first; the indexing here and in digits relies on it.
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    std::tm t{};
    t.tm_year = digits(text, 0, 4) - 1900;
    t.tm_mon = digits(text, 5, 2) - 1;
    t.tm_mday = digits(text, 8, 2);
    t.tm_hour = digits(text, 11, 2);
    t.tm_min = digits(text, 14, 2);
    t.tm_sec = digits(text, 17, 2);
    // A -1 from digits fails these ranges too: as a year it becomes -1901, as a month -2. A second
    // of 60 is let through for leap seconds.
    if (t.tm_year < -1900 || t.tm_mon < 0 || t.tm_mon > 11 || t.tm_mday < 1 || t.tm_mday > 31 ||
        t.tm_hour < 0 || t.tm_hour > 23 || t.tm_min < 0 || t.tm_min > 59 || t.tm_sec < 0 ||
        t.tm_sec > 60)
        return std::nullopt;
    return t;
}

}  // namespace

std::optional<zoned_day> day_of(const std::string& utc_time, bool utc)
{
    const auto parsed = parse_utc(utc_time);
    if (!parsed)
        return std::nullopt;
    if (utc)
        return zoned_day{utc_time.substr(0, 10), 0};
    const std::int64_t since_epoch = seconds_of(*parsed);
    const auto seconds = static_cast<std::time_t>(since_epoch);
    std::tm local{};
#ifdef _WIN32
    if (localtime_s(&local, &seconds) != 0)
        return std::nullopt;
#else
    if (!localtime_r(&seconds, &local))
        return std::nullopt;
#endif
    // At one hour ahead of UTC, 2024-01-01T23:30:00Z is 00:30 on 2024-01-02 locally; the counts
    // differ by 3600 s, so the offset is 60 minutes.
    return zoned_day{day_text(local), static_cast<int>((seconds_of(local) - since_epoch) / 60)};
}

std::string utc_offset_text(int minutes)
{
    if (minutes == 0)
        return "UTC";
    // The sign is written separately, since -30 / 60 is 0 and would lose it: -210 gives UTC-03:30.
    const int size = minutes < 0 ? -minutes : minutes;
    char text[16];
    std::snprintf(text, sizeof text, "UTC%c%02d:%02d", minutes < 0 ? '-' : '+', size / 60,
                  size % 60);
    return text;
}

// Expects YYYY-MM-DD, as stoi throws where there is no number. Going through the day count carries
// over months and years: 2024-03-01 gives 2024-02-29.
std::string day_before(const std::string& day)
{
    const std::time_t seconds = static_cast<std::time_t>(
        (days_from_civil(std::stoi(day.substr(0, 4)), static_cast<unsigned>(std::stoi(day.substr(5, 2))),
                         static_cast<unsigned>(std::stoi(day.substr(8, 2)))) -
         1) *
        86400);
    std::tm t{};
#ifdef _WIN32
    gmtime_s(&t, &seconds);
#else
    gmtime_r(&seconds, &t);
#endif
    return day_text(t);
}

}  // namespace velmora::orvisto::station
