#include <nlohmann/json.hpp>

#include "station/results/history_reports.h"

namespace velmora::orvisto::station {
namespace {

nlohmann::json counts_json(const char* key, const std::vector<check_counts>& counts)
{
    nlohmann::json list = nlohmann::json::array();
    for (const auto& c : counts)
        list.push_back({{key, c.key},
                        {"checked", c.checked},
                        {"ok", c.ok},
                        {"ng", c.ng},
                        {"interrupted", c.interrupted},
                        {"yield", c.has_yield() ? nlohmann::json(c.yield()) : nlohmann::json()}});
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
    const nlohmann::json doc{{"days", counts_json("day", h.days)},
                             {"models", counts_json("model", h.models)},
                             {"failing", failing}};
    // Model names and serials are the controller's bytes: replace what is not UTF-8.
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace velmora::orvisto::station
