/*
 * Hands the arguments to the station command or to the single check, and replaces the status with
 * a failure when standard output could not be written.
 */
#include <iostream>

#include "check/check.h"
#include "check/replay/sim_replay.h"
#include "station/command.h"
#include "station/options.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    using namespace velmora::orvisto;
    const int status =
        station::wants_station(args)
            ? station::run_command(args, *station::standard_input(), std::cout, std::cerr)
            : check::run(args, std::cout, std::cerr, check::replay_in_sim);
    // Flushed before the test, so that an error in writing what is still buffered counts too.
    std::cout.flush();
    return std::cout ? status : check::status_failed;
}
