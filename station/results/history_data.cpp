/*
 * Builds the history from two queries under one filter: the checks, then the LEDs of the NG ones.
 * Each check row goes straight into a frame_tally, which needs them in time order. The tally then
 * gives the counts and the NG checks it kept, and the LED rows are matched against these to fill
 * the failing positions.
 */
#include "station/results/history_data.h"

#include "station/results/check_day.h"
#include "station/results/history_failures.h"
#include "station/results/history_frames.h"

namespace velmora::orvisto::station {
namespace {

// Days are chosen exactly in C++, in the zone asked for; the SQL takes the day before
// too, as no zone is more than a day from UTC.
const std::string chosen =
    " WHERE (CAST($1 AS TEXT) = '' OR substr(checks.time, 1, 10) >= CAST($1 AS TEXT))"
    " AND (CAST($2 AS TEXT) = '' OR checks.model = CAST($2 AS TEXT))";

std::int64_t number(const std::string& text)
{
    return text.empty() ? 0 : std::stoll(text);
}

history_check check_of(const std::vector<std::string>& r)
{
    // The indexes follow the column order of the SELECT in read_history, so the two change
    // together.
    return {r[0],
            r[1],
            frame_identity_key(r[2], r[3], r[4], r[5], r[0]),
            r[6],
            r[7],
            number(r[8]),
            static_cast<std::uint32_t>(number(r[9])),
            static_cast<std::uint32_t>(number(r[10]))};
}

}  // namespace

history read_history(history_source& source, const history_query& query)
{
    // An empty string switches its condition off. Since 2026-12-15 asks the SQL for 2026-12-14
    // onwards; the tally then drops what is too early in the zone.
    const std::vector<field> filter{query.since ? day_before(*query.since) : "",
                                    query.model.value_or("")};
    frame_tally tally(query.utc, query.since);
    source.each_row("SELECT id, time, serial, barcode, vendor_id, product_id, model, verdict,"
                    " frames, x_count, y_count FROM checks" +
                        chosen + " ORDER BY time, id",
                    filter, [&tally](const std::vector<std::string>& r) { tally.add(check_of(r)); });
    // This comes before add_failing_positions, which fills only models already listed in
    // h.failures.
    history h = tally.finish();
    add_failing_positions(
        h.failures, tally.ng_checks(),
        source.query("SELECT leds.check_id, axis, position, side, state FROM leds"
                     " JOIN checks ON checks.id = leds.check_id" +
                         chosen + " AND verdict = 'NG' ORDER BY checks.time, checks.id",
                     filter));
    h.unsent = source.unsent();
    return h;
}

}  // namespace velmora::orvisto::station
