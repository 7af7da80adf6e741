/*
 * Lays the history out in fixed-width text: a table of days, one of models, the failing positions
 * per model, and last a line on unsent checks. Within a table the heading and the rows repeat the
 * same column widths in separate format strings, so a width changed in one has to change in the
 * other. days_zone_text also words the title of the SVG chart.
 */
#include <algorithm>
#include <cstdio>

#include "check/format.h"
#include "station/results/check_day.h"
#include "station/results/history_reports.h"

namespace velmora::orvisto::station {
namespace {

std::string percent(bool known, double share)
{
    return known ? check::fixed_text(100 * share, 1) + "%" : "-";
}

std::string counts_table(const std::string& title, const char* key,
                         const std::vector<frame_counts>& counts)
{
    // Ten is the length of YYYY-MM-DD; longer model names widen the column. size() counts bytes,
    // as printf does when it pads.
    std::size_t width = 10;
    for (const auto& c : counts)
        width = std::max(width, c.key.size());
    const int w = static_cast<int>(width);
    char line[512];
    // In the group line, 2 is the indent and 16 the checks and frames columns, each 7 wide with a
    // space before it.
    std::string text = title + "\n";
    // The groups' names over their columns: yield over first pass and final, interrupted
    // over in scan and before scan.
    text += std::string(2 + width + 16, ' ') + "        yield" + std::string(21, ' ') +
            "interrupted\n";
    std::snprintf(line, sizeof line, "  %-*s %7s %7s %11s %7s %9s %8s %12s\n", w, key, "checks",
                  "frames", "first pass", "final", "re-tests", "in scan", "before scan");
    text += line;
    for (const auto& c : counts) {
        // The casts are needed because std::int64_t is long on some platforms, while %lld takes
        // long long.
        std::snprintf(line, sizeof line, "  %-*s %7lld %7lld %11s %7s %9lld %8lld %12lld\n", w,
                      c.key.c_str(), static_cast<long long>(c.checked),
                      static_cast<long long>(c.frames),
                      percent(c.has_yield(), c.first_pass_yield()).c_str(),
                      percent(c.has_yield(), c.final_yield()).c_str(),
                      static_cast<long long>(c.retests),
                      static_cast<long long>(c.interrupted_in_scan),
                      static_cast<long long>(c.interrupted_before_scan));
        text += line;
    }
    if (counts.empty())
        text += "  none\n";
    return text;
}

std::string failures_table(const model_failures& m)
{
    char line[256];
    std::string text = "LED positions that fail most often, " + m.model + "\n";
    if (m.positions.empty())
        return text + "  none\n";
    std::snprintf(line, sizeof line, "  %-18s %8s %6s %12s\n", "LED", "frames", "dead",
                  "intermittent");
    text += line;
    for (const auto& p : m.positions) {
        const std::string led = p.axis + " " + std::to_string(p.position) + " " + p.side;
        std::snprintf(line, sizeof line, "  %-18s %8lld %6lld %12lld\n", led.c_str(),
                      static_cast<long long>(p.frames), static_cast<long long>(p.dead),
                      static_cast<long long>(p.intermittent));
        text += line;
    }
    return text;
}

}  // namespace

std::string days_zone_text(const history& h)
{
    if (h.utc)
        return "UTC";
    std::string zone = "local time";
    // Checks on both sides of a clock change give two offsets, as in "local time, UTC+01:00 and
    // UTC+02:00", in the order first seen. With no offsets the text stays "local time".
    for (std::size_t i = 0; i < h.utc_offsets.size(); ++i)
        zone += (i == 0 ? ", " : " and ") + utc_offset_text(h.utc_offsets[i]);
    return zone;
}

std::string history_text(const history& h)
{
    std::string text = counts_table("Frames per day (" + days_zone_text(h) + ")", "day", h.days) + "\n" +
                       counts_table("Frames per model", "model", h.models);
    for (const auto& m : h.failures)
        text += "\n" + failures_table(m);
    // Says nothing both when the count is unknown and when it is 0.
    if (h.unsent.value_or(0) > 0)
        text += "\n" + std::to_string(*h.unsent) +
                (*h.unsent == 1 ? " check in this file has" : " checks in this file have") +
                " not reached a server yet.\n";
    return text;
}

}  // namespace velmora::orvisto::station
