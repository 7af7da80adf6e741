/*
 * Gives each test a folder of its own for the controller table, lock files and recordings, and
 * runs the check inside the test process. The constructor points the locks at that folder and
 * writes the default table; run then adds this table where needed and collects the status and both
 * streams.
 */
#include "tests/check/check_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "check/check.h"
#include "check/replay/sim_replay.h"
#include "tests/support/test_folder.h"

namespace checktest {

check_test::check_test() : folder(orvisto_test::new_test_folder("orvisto-check-test"))
{
    orvisto_test::hold_locks_in(folder);
    table = file("controllers.txt");
    write_file("controllers.txt", "0x1209 0x0001 Virtual frame\n");
}

check_test::~check_test()
{
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void check_test::write_file(const std::string& name, const std::string& contents) const
{
    std::ofstream(file(name), std::ios::binary) << contents;
}

run_output check_test::run(std::vector<std::string> args)
{
    const auto named = [&](const char* option) {
        return std::find(args.begin(), args.end(), option) != args.end();
    };
    if (!named("--table") && !named("--replay")) {
        args.push_back("--table");
        args.push_back(table);
    }
    std::ostringstream out, err;
    run_output result;
    result.status =
        velmora::orvisto::check::run(args, out, err, velmora::orvisto::check::replay_in_sim);
    result.out = out.str();
    result.err = err.str();
    return result;
}

std::vector<std::uint32_t> numbers_on(const std::set<std::uint32_t>& leds,
                                      const sim::frame_description& d, bool x_axis)
{
    std::vector<std::uint32_t> numbers;
    // Indices count the Y LEDs first, then X. With y_count 32, index 31 is Y 32 and index 32 is X
    // 1.
    for (const std::uint32_t led : leds)
        if ((led >= d.y_count) == x_axis)
            numbers.push_back(x_axis ? led - d.y_count + 1 : led + 1);
    return numbers;
}

nlohmann::json json_of(const run_output& run)
{
    // Exceptions are off: bad text gives a discarded value.
    return nlohmann::json::parse(run.out, nullptr, false);
}

}  // namespace checktest
