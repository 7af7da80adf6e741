#include "station/results/history_data.h"

#include <map>

namespace velmora::orvisto::station {
namespace {

const std::string chosen =
    " WHERE (CAST($1 AS TEXT) = '' OR substr(time, 1, 10) >= CAST($1 AS TEXT))"
    " AND (CAST($2 AS TEXT) = '' OR model = CAST($2 AS TEXT))";

std::int64_t number(const std::string& text)
{
    return text.empty() ? 0 : std::stoll(text);
}

std::vector<check_counts> counts_by(history_source& source, const std::string& key,
                                    const std::vector<field>& filter)
{
    const text_rows rows =
        source.query("SELECT " + key +
                         ", count(*), sum(CASE WHEN verdict = 'OK' THEN 1 ELSE 0 END),"
                         " sum(CASE WHEN verdict = 'NG' THEN 1 ELSE 0 END),"
                         " sum(CASE WHEN verdict = 'interrupted' THEN 1 ELSE 0 END) FROM checks" +
                         chosen + " GROUP BY 1 ORDER BY 1",
                     filter);
    std::vector<check_counts> counts;
    for (const auto& r : rows)
        counts.push_back({r[0], number(r[1]), number(r[2]), number(r[3]), number(r[4])});
    return counts;
}

std::vector<model_failures> failures(history_source& source, const std::vector<field>& filter)
{
    std::vector<model_failures> models;
    std::map<std::string, std::size_t> place;
    for (const auto& r : source.query("SELECT model, max(x_count), max(y_count) FROM checks" +
                                          chosen + " GROUP BY model ORDER BY model",
                                      filter)) {
        place[r[0]] = models.size();
        models.push_back({r[0],
                          static_cast<std::uint32_t>(number(r[1])),
                          static_cast<std::uint32_t>(number(r[2])),
                          {}});
    }
    const text_rows rows = source.query(
        "SELECT model, axis, position, side, count(*),"
        " sum(CASE WHEN state = 'dead' THEN 1 ELSE 0 END),"
        " sum(CASE WHEN state = 'intermittent' THEN 1 ELSE 0 END)"
        " FROM leds JOIN checks ON checks.id = leds.check_id" +
            chosen +
            " AND verdict = 'NG' GROUP BY model, axis, position, side"
            " ORDER BY model, count(*) DESC, axis, position, side",
        filter);
    for (const auto& r : rows) {
        const auto found = place.find(r[0]);
        if (found == place.end() || models[found->second].positions.size() >= failing_listed)
            continue;
        models[found->second].positions.push_back(
            {r[1], number(r[2]), r[3], number(r[4]), number(r[5]), number(r[6])});
    }
    return models;
}

}  // namespace

history read_history(history_source& source, const history_query& query)
{
    const std::vector<field> filter{query.since.value_or(""), query.model.value_or("")};
    return {counts_by(source, "substr(time, 1, 10)", filter), counts_by(source, "model", filter),
            failures(source, filter)};
}

}  // namespace velmora::orvisto::station
