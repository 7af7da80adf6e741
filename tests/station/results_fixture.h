#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "station/check_record.h"

namespace velmora::orvisto::station::testing {

// A check, with an id of its own, of a 20 x 12 LED frame on `day` (YYYY-MM-DD, noon UTC) with the
// given bad LEDs
// ("X3s" dead sender X 3, "Y5r" dead receiver Y 5, "X7s~" intermittent).
check_record make_record(const std::string& day, const std::string& model, verdict outcome,
                         const std::vector<std::string>& bad = {},
                         const std::string& station = "line-1");

// A folder in the temporary folder, removed with everything in it at the end.
class scratch_folder {
public:
    scratch_folder();
    ~scratch_folder();
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

// Runs SQL on an SQLite file; the rows' columns as text.
std::vector<std::vector<std::string>> sql(const std::string& file, const std::string& statement);

}  // namespace velmora::orvisto::station::testing
