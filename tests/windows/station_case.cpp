// orvisto-check's station, given its command line, with two virtual NG frames present and
// one barcode typed: it checks the first frame, and ends as the input ends at the second.
//   station_case --station --ask-serial [orvisto-check's options...]
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "sim/frame_description.h"
#include "sim/source.h"
#include "station/command.h"
#include "station/technician_input.h"

int main(int argc, char** argv)
{
    using namespace velmora::orvisto;
    sim::scoped_source frames;
    for (const char* number : {"1", "2"}) {
        sim::frame_description frame = sim::demo_frame();
        frame.path = std::string("sim:frame") + number;
        frame.serial = std::string("serial-") + number;
        frames.get().add(frame);
    }
    std::istringstream barcodes("SN-1\n");
    station::stream_input typed(barcodes);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return station::run_command(args, typed, std::cout, std::cerr);
}
