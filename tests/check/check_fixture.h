#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/frame_description.h"
#include "sim/source.h"
#include "tests/support/std_regex.h"

namespace checktest {

struct run_output {
    int status = -1;
    std::string out, err;
};

// The check run in-process against virtual frames, with a controller table that lists
// them and lock files in a folder of its own.
class check_test : public testing::Test {
protected:
    check_test();
    ~check_test() override;

    // Adds the table unless the arguments name one, or a recording to replay.
    run_output run(std::vector<std::string> args);
    std::string file(const std::string& name) const { return folder + "/" + name; }
    void write_file(const std::string& name, const std::string& contents) const;

    std::string folder;
    std::string table;
    sim::scoped_source source;
};

// The 1-based numbers on one axis of a set of LED indices.
std::vector<std::uint32_t> numbers_on(const std::set<std::uint32_t>& leds,
                                      const sim::frame_description& d, bool x_axis);

nlohmann::json json_of(const run_output& run);

}  // namespace checktest
