#pragma once

#include <optional>
#include <string>

namespace velmora::orvisto::station {

// The calendar day of a check's time in the zone --history counts days in.
struct zoned_day {
    std::string day;         // YYYY-MM-DD
    int utc_offset_minutes;  // of the zone at that time: 60 for UTC+01:00
};

// `utc_time` as the results keep it ("2026-12-14T21:30:33Z"); nullopt when it is not one.
std::optional<zoned_day> day_of(const std::string& utc_time, bool utc);

// "UTC+01:00", "UTC-03:30", "UTC" for 0.
std::string utc_offset_text(int minutes);

// The day before `day` (YYYY-MM-DD).
std::string day_before(const std::string& day);

}  // namespace velmora::orvisto::station
