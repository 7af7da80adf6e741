// Writes the sample recording that the package ships: the demo frame, one of its senders
// flickering, checked for 60 scan frames. `make sample-recording` renews
// packaging/sample-demo.orvrec with it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "check/check.h"
#include "check/replay/sim_replay.h"
#include "sim/presets.h"
#include "sim/source.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_sample_recording FILE\n";
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path table = fs::temp_directory_path() / "orvisto-sample-table.txt";
    std::ofstream(table) << "0x1209 0x0001 Virtual touch frame\n";

    sim::frame_description frame = sim::demo_frame();
    frame.flickering_senders = {12};
    frame.flicker_period = 3;
    sim::scoped_source source;
    source.get().add(frame);

    using namespace velmora::orvisto::check;
    const int status = run({"--table", table.string(), "--frames", "60", "--record", argv[1]},
                           std::cout, std::cerr, replay_in_sim);
    fs::remove(table);
    return status == status_failed ? 1 : 0;
}
