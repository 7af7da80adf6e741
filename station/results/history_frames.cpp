/*
 * Counts checks one at a time, holding a small state per frame. A frame's day and model are fixed
 * at its first counted check and its later checks are booked there too, so checks must be added in
 * time order. First-pass results are counted at once, but final ones only in finish(), when the
 * last verdict of each frame is known.
 */
#include "station/results/history_frames.h"

#include <algorithm>

#include "station/results/check_day.h"

namespace velmora::orvisto::station {
namespace {

void count_check(frame_counts& c, const history_check& check)
{
    ++c.checked;
    if (check.verdict == "OK")
        ++c.ok;
    else if (check.verdict == "NG")
        ++c.ng;
    else if (check.scan_frames > 0)
        ++c.interrupted_in_scan;
    else
        ++c.interrupted_before_scan;
}

// For OK and NG checks only; `first` means the frame had neither before. OK, NG, OK for one frame
// gives tested 1, first_pass_ok 1 and retests 2.
void count_verdict(frame_counts& c, bool first, bool ok)
{
    if (!first) {
        ++c.retests;
        return;
    }
    ++c.tested;
    c.first_pass_ok += ok;
}

std::vector<frame_counts> listed(const std::map<std::string, frame_counts>& counts)
{
    std::vector<frame_counts> list;
    for (const auto& [key, c] : counts)
        list.push_back(c);
    return list;
}

}  // namespace

std::string frame_identity_key(const std::string& serial, const std::string& barcode,
                               const std::string& vendor_id, const std::string& product_id,
                               const std::string& check_id)
{
    if (!serial.empty())
        return "serial " + vendor_id + ":" + product_id + " " + serial;
    if (!barcode.empty())
        return "barcode " + barcode;
    return "check " + check_id;
}

frame_tally::frame_tally(bool utc, std::optional<std::string> since)
    : utc(utc),
      since(std::move(since))
{
}

void frame_tally::add(const history_check& check)
{
    const auto zoned = day_of(check.time, utc);
    // A time the results did not write: its own text's day, as it stands.
    const std::string day = zoned ? zoned->day : check.time.substr(0, 10);
    // For YYYY-MM-DD, string order is date order. A check left out here leaves no frame behind, so
    // the frame's first counted check may be a later one.
    if (since && day < *since)
        return;
    if (zoned && std::find(offsets.begin(), offsets.end(), zoned->utc_offset_minutes) ==
                     offsets.end())
        offsets.push_back(zoned->utc_offset_minutes);

    auto [place, is_new] = frames.try_emplace(check.frame);
    frame_state& frame = place->second;
    // A std::map does not move its elements, so these pointers stay valid while more days and
    // models are added.
    if (is_new) {
        frame.day = &days.try_emplace(day, frame_counts{day}).first->second;
        frame.model = &models.try_emplace(check.model, frame_counts{check.model}).first->second;
        ++frame.day->frames;
        ++frame.model->frames;
    }
    count_check(*frame.day, check);
    count_check(*frame.model, check);
    model_size& size = sizes[frame.model->key];
    size.x_count = std::max(size.x_count, check.x_count);
    size.y_count = std::max(size.y_count, check.y_count);
    // An interrupted check leaves last_ok alone, so the next OK or NG can still be the frame's
    // first pass.
    if (check.verdict != "OK" && check.verdict != "NG")
        return;
    const bool ok = check.verdict == "OK";
    // Both calls must see last_ok before it takes this verdict; otherwise a first check would
    // count as a re-test.
    count_verdict(*frame.day, !frame.last_ok, ok);
    count_verdict(*frame.model, !frame.last_ok, ok);
    frame.last_ok = ok;
    if (!ok)
        ngs[check.id] = {check.frame, frame.model->key};
}

history frame_tally::finish() const
{
    // final_ok is added to copies, so calling finish() again does not double it.
    std::map<std::string, frame_counts> day_counts = days, model_counts = models;
    for (const auto& [key, frame] : frames)
        if (frame.last_ok.value_or(false)) {
            ++day_counts[frame.day->key].final_ok;
            ++model_counts[frame.model->key].final_ok;
        }
    history h;
    h.utc = utc;
    h.utc_offsets = offsets;
    h.days = listed(day_counts);
    h.models = listed(model_counts);
    for (const auto& [model, size] : sizes)
        h.failures.push_back({model, size.x_count, size.y_count, {}});
    return h;
}

}  // namespace velmora::orvisto::station
