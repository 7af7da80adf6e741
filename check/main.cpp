/*
 * Passes the arguments and standard streams to run, and exits with status_failed if standard
 * output could not be written.
 */
#include <iostream>

#include "check/check.h"
#include "check/replay/sim_replay.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    using namespace velmora::orvisto::check;
    const int status = run(args, std::cout, std::cerr, replay_in_sim);
    // Buffered output may fail only when it is written out, so the flush must precede the test of
    // the stream.
    std::cout.flush();
    return std::cout ? status : status_failed;
}
