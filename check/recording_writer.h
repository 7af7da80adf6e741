#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "check/check_observer.h"

namespace velmora::orvisto::check {

// Writes what a check reads into a recording (check/RECORDING.md), first under the name
// FILE.part, which finish() renames to FILE: a check that fails leaves FILE as it was.
class recording_writer : public check_observer {
public:
    explicit recording_writer(std::string file);
    ~recording_writer() override;

    void described(const check_result& result, const session& current) override;
    void frame(std::int64_t microseconds, const session& current) override;
    // Writes the end record; false when the recording could not be written whole.
    bool finish();

private:
    void record(std::uint8_t type, const std::vector<std::uint8_t>& payload);

    std::string file;
    std::string part;
    std::ofstream out;
    std::uint32_t frames = 0;
    bool finished = false;
};

}  // namespace velmora::orvisto::check
