#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "station/results/history_data.h"

namespace velmora::orvisto::station {

// One check as --history counts it.
struct history_check {
    std::string id, time;
    std::string frame;  // its frame's identity, frame_identity_key
    std::string model, verdict;
    std::int64_t scan_frames = 0;
    std::uint32_t x_count = 0, y_count = 0;
};

// Serial (with the USB ids, as controllers of two makers may share one), else barcode,
// else the check's own id.
std::string frame_identity_key(const std::string& serial, const std::string& barcode,
                               const std::string& vendor_id, const std::string& product_id,
                               const std::string& check_id);

// Who an NG check was: the frame and its model.
struct ng_check {
    std::string frame, model;
};

// Counts checks, taken in time order, per frame into days and models.
class frame_tally {
public:
    // Days as `utc` says; checks before `since` (a day of that zone) are left out.
    frame_tally(bool utc, std::optional<std::string> since);
    void add(const history_check& check);
    // Days, models, the zone's offsets, and a failures entry (empty) per model.
    history finish() const;
    const std::unordered_map<std::string, ng_check>& ng_checks() const { return ngs; }

private:
    struct frame_state {
        frame_counts *day, *model;
        std::optional<bool> last_ok;  // of its latest OK/NG check
    };
    struct model_size {
        std::uint32_t x_count = 0, y_count = 0;
    };

    bool utc;
    std::optional<std::string> since;
    std::map<std::string, frame_counts> days, models;
    std::map<std::string, model_size> sizes;
    std::unordered_map<std::string, frame_state> frames;
    std::unordered_map<std::string, ng_check> ngs;
    std::vector<int> offsets;
};

}  // namespace velmora::orvisto::station
