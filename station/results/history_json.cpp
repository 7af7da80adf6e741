/*
 * Builds the history as one JSON document, in which days and models have the same shape apart from
 * the name of their key. Counts are written as they are, while yields go through share(), which
 * gives null when no OK or NG check stands behind them, so a reader can tell that from a yield of
 * 0. Yields are fractions from 0 to 1, not percentages.
 */
#include <nlohmann/json.hpp>

#include "station/results/history_reports.h"

namespace velmora::orvisto::station {
namespace {

nlohmann::json share(bool known, double value)
{
    return known ? nlohmann::json(value) : nlohmann::json();
}

nlohmann::json counts_json(const char* key, const std::vector<frame_counts>& counts)
{
    // Made an array outright: a default json is null, and an empty list would come out as null
    // instead of [].
    nlohmann::json list = nlohmann::json::array();
    // `yield` is per check, the other two per frame: one frame with NG, then OK has yield 0.5,
    // first_pass_yield 0 and final_yield 1.
    for (const auto& c : counts)
        list.push_back({{key, c.key},
                        {"checked", c.checked},
                        {"ok", c.ok},
                        {"ng", c.ng},
                        {"interrupted", c.interrupted()},
                        {"interrupted_in_scan", c.interrupted_in_scan},
                        {"interrupted_before_scan", c.interrupted_before_scan},
                        {"yield", share(c.ok + c.ng > 0,
                                        static_cast<double>(c.ok) / static_cast<double>(c.ok + c.ng))},
                        {"frames", c.frames},
                        {"tested", c.tested},
                        {"first_pass_ok", c.first_pass_ok},
                        {"final_ok", c.final_ok},
                        {"retests", c.retests},
                        {"first_pass_yield", share(c.has_yield(), c.first_pass_yield())},
                        {"final_yield", share(c.has_yield(), c.final_yield())}});
    return list;
}

nlohmann::json failures_json(const model_failures& m)
{
    nlohmann::json positions = nlohmann::json::array();
    for (const auto& p : m.positions)
        positions.push_back({{"axis", p.axis},
                             {"position", p.position},
                             {"side", p.side},
                             {"frames", p.frames},
                             {"dead", p.dead},
                             {"intermittent", p.intermittent}});
    return {{"model", m.model}, {"positions", positions}};
}

}  // namespace

std::string history_json(const history& h)
{
    nlohmann::json failing = nlohmann::json::array();
    for (const auto& m : h.failures)
        failing.push_back(failures_json(m));
    // Braces holding only pairs that begin with a string become a JSON object. `unsent` is null
    // when the source has no such count, which differs from 0, a file with nothing left to send.
    const nlohmann::json doc{{"days_zone", h.utc ? "UTC" : "local"},
                             {"utc_offset_minutes", h.utc_offsets},
                             {"days", counts_json("day", h.days)},
                             {"models", counts_json("model", h.models)},
                             {"failing", failing},
                             {"unsent", h.unsent ? nlohmann::json(*h.unsent) : nlohmann::json()}};
    // Model names and serials are the controller's bytes: replace what is not UTF-8.
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace velmora::orvisto::station
