#include <cstdio>

#include "check/format.h"
#include "station/results/history_reports.h"

namespace velmora::orvisto::station {
namespace {

std::string yield_text(const check_counts& c)
{
    return c.has_yield() ? check::fixed_text(100 * c.yield(), 1) + "%" : "-";
}

std::string counts_table(const char* title, const char* key,
                         const std::vector<check_counts>& counts)
{
    char line[256];
    std::string text = std::string(title) + "\n";
    std::snprintf(line, sizeof line, "  %-24s %8s %6s %6s %12s %7s\n", key, "checked", "OK", "NG",
                  "interrupted", "yield");
    text += line;
    for (const auto& c : counts) {
        std::snprintf(line, sizeof line, "  %-24s %8lld %6lld %6lld %12lld %7s\n", c.key.c_str(),
                      static_cast<long long>(c.checked), static_cast<long long>(c.ok),
                      static_cast<long long>(c.ng), static_cast<long long>(c.interrupted),
                      yield_text(c).c_str());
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

std::string history_text(const history& h)
{
    std::string text = counts_table("Checks per day (UTC)", "day", h.days) + "\n" +
                       counts_table("Checks per model", "model", h.models);
    for (const auto& m : h.failures)
        text += "\n" + failures_table(m);
    return text;
}

}  // namespace velmora::orvisto::station
