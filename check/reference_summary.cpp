/*
 * Picks the reference levels that belong to one axis and reduces them to a count, extremes, a
 * median and a short list of the weakest lines. The lines are first collected with their sender
 * and receiver, then sorted by level, and the figures are read off the sorted list.
 */
#include "check/reference_summary.h"

#include <algorithm>

namespace velmora::orvisto::check {
namespace {

std::vector<reference_line> lines_of_axis(const check_result& result, bool x_axis)
{
    const std::uint32_t y_count = result.info.y_count;
    // LED indices run through the Y axis first, then the X axis: with 50 Y and 80 X LEDs, Y is 0
    // to 49 and X is 50 to 129.
    const std::uint32_t first = x_axis ? y_count : 0;
    const std::uint32_t end = x_axis ? y_count + result.info.x_count : y_count;
    const std::uint32_t per_led = result.info.x_fan_size;
    const auto shielded = [&](std::uint32_t led) {
        return is_shield_index(result.shield, result.info.x_count, y_count, led);
    };
    std::vector<reference_line> lines;
    for (std::uint32_t led = first; led < end; ++led) {
        if (shielded(led))
            continue;
        const fan receivers = result.layout.receivers(led);
        for (std::uint32_t p = 0; p < result.layout.positions(); ++p) {
            const std::uint64_t line = std::uint64_t{led} * per_led + p;
            const std::int32_t to = receivers[p];
            if (line >= result.reference_levels.size() || to < 0 ||
                shielded(static_cast<std::uint32_t>(to)))
                continue;
            lines.push_back({static_cast<std::uint32_t>(line), number_of(led, y_count),
                             number_of(static_cast<std::uint32_t>(to), y_count), p,
                             result.reference_levels[line]});
        }
    }
    return lines;
}

}  // namespace

level_summary summarise_levels(const check_result& result, bool x_axis, std::size_t lowest_count)
{
    std::vector<reference_line> lines = lines_of_axis(result, x_axis);
    level_summary summary;
    summary.lines = static_cast<std::uint32_t>(lines.size());
    if (lines.empty())
        return summary;
    // Stable, so that equal levels keep their line order.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.level < b.level; });
    summary.lowest_level = lines.front().level;
    summary.highest_level = lines.back().level;
    // Ten lines give index 4, the fifth lowest. This has to be read before the list is cut below.
    summary.median = lines[(lines.size() - 1) / 2].level;
    lines.resize(std::min(lines.size(), lowest_count));
    summary.lowest = std::move(lines);
    return summary;
}

}  // namespace velmora::orvisto::check
