/*
 * Turns the LED rows of NG checks into a ranked list of positions per model. The rows are first
 * folded into one state per position and frame, then the frames of each position are counted and
 * the lists sorted and cut. A later row overwrites an earlier one, so the result depends on rows
 * coming in the time order of their checks.
 */
#include "station/results/history_failures.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace velmora::orvisto::station {
namespace {

struct position_key {
    std::string model, axis;
    std::int64_t position;
    std::string side;
    bool operator<(const position_key& o) const
    {
        return std::tie(model, axis, position, side) < std::tie(o.model, o.axis, o.position, o.side);
    }
};

std::int64_t number(const std::string& text)
{
    return text.empty() ? 0 : std::stoll(text);
}

// Per position, each frame's state in its latest NG check with the position bad.
using frame_states = std::map<position_key, std::map<std::string, std::string>>;

frame_states states_of(const std::unordered_map<std::string, ng_check>& ngs, const text_rows& leds)
{
    frame_states states;
    for (const auto& r : leds) {
        const auto check = ngs.find(r[0]);
        // Checks the tally left out, such as those before its first day, have no entry in ngs, and
        // their LEDs are dropped.
        if (check == ngs.end())
            continue;
        // The model is the one the frame is counted under. A frame dead at X 5 in one check and
        // intermittent there in its re-test ends as one intermittent frame.
        states[{check->second.model, r[1], number(r[2]), r[3]}][check->second.frame] = r[4];
    }
    return states;
}

}  // namespace

void add_failing_positions(std::vector<model_failures>& models,
                           const std::unordered_map<std::string, ng_check>& ngs,
                           const text_rows& leds)
{
    std::map<std::string, std::vector<failing_position>> found;
    for (const auto& [key, frames] : states_of(ngs, leds)) {
        failing_position p{key.axis, key.position, key.side, 0, 0, 0};
        for (const auto& [frame, state] : frames) {
            ++p.frames;
            (state == "dead" ? p.dead : p.intermittent) += 1;
        }
        found[key.model].push_back(p);
    }
    for (model_failures& m : models) {
        auto& positions = found[m.model];
        // Stable, so positions with equal frames keep the map's order: axis, position, side.
        std::stable_sort(positions.begin(), positions.end(),
                         [](const failing_position& a, const failing_position& b) {
                             return a.frames > b.frames;
                         });
        if (positions.size() > failing_listed)
            positions.resize(failing_listed);
        m.positions = positions;
    }
}

}  // namespace velmora::orvisto::station
