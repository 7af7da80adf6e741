// From a virtual frame appearing to the check's verdict, with 50 scan frames analysed:
// discovery, the lock, opening and describing the controller, its reference levels, the
// frames and the report. At the frame's own rate (the scan frames take most of it) and
// with frames as fast as they are read (the check's own cost).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "check/check.h"
#include "check/replay/sim_replay.h"
#include "sim/presets.h"
#include "sim/source.h"

namespace {

using velmora::orvisto::check::run;

class scratch_folder {
public:
    scratch_folder()
    {
        char name[] = "/tmp/orvisto-check-bench.XXXXXX";
        path = mkdtemp(name);
        setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
        table = path + "/controllers.txt";
        std::ofstream(table) << "0x1209 0x0001 Virtual frame\n";
    }
    ~scratch_folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path, table;
};

void appear_to_verdict(benchmark::State& state, sim::frame_description frame,
                       std::vector<std::string> extra)
{
    const scratch_folder folder;
    std::vector<std::string> args{"--table", folder.table, "--frames", "50", "--seconds", "30"};
    args.insert(args.end(), extra.begin(), extra.end());
    for (auto _ : state) {
        sim::scoped_source source;
        source.get().add(frame);
        std::ostringstream out, err;
        const int status = run(args, out, err, velmora::orvisto::check::replay_in_sim);
        if (status == velmora::orvisto::check::status_failed)
            state.SkipWithError(err.str().c_str());
    }
}

sim::frame_description as_fast_as_read(sim::frame_description frame)
{
    frame.frames_per_second = 0;
    return frame;
}

BENCHMARK_CAPTURE(appear_to_verdict, demo_100fps, sim::demo_frame(), {})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(appear_to_verdict, demo_unpaced, as_fast_as_read(sim::demo_frame()), {})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(appear_to_verdict, large_unpaced, as_fast_as_read(sim::large_frame()), {})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(appear_to_verdict, large_unpaced_json_svg, as_fast_as_read(sim::large_frame()),
                  {"--json", "--report", "/dev/null"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace
