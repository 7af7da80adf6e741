/*
 * Starts the demo: parses the command line, answers help, version and usage errors with an exit
 * status, or sets up the virtual frame and hands over to RunWindow.
 */
#include <iostream>
#include <optional>

#include "app/command_line.h"
#include "app/demo/demo_options.h"
#include "app/run_window.h"
#include "sim/plug_cycle.h"
#include "sim/source.h"

// The program as it ships, looking at a virtual touch frame instead of the system's HID
// devices: every screen can be seen without hardware.
int main(int argc, char** argv)
{
    using velmora::orvisto::DemoCommand;
    const DemoCommand command = velmora::orvisto::ParseDemoOptions(argc, argv);
    switch (command.kind) {
    case DemoCommand::Help:
        std::cout << velmora::orvisto::DemoUsage() << "\n";
        velmora::orvisto::PrintFiles(std::cout);
        return velmora::orvisto::Finish(std::cout);
    case DemoCommand::Version:
        return velmora::orvisto::PrintVersion("orvisto-demo", std::cout);
    case DemoCommand::UsageError:
        std::cerr << "orvisto-demo: " << command.error << "\n"
                  << "Try 'orvisto-demo --help'.\n";
        return 2;
    case DemoCommand::Run:
        break;
    }

    // The source and the optional cycle live until RunWindow has returned. The cycle is declared
    // after the source it is given, so it is destroyed first, while that source still exists.
    sim::scoped_source frames;
    std::optional<sim::plug_cycle> cycle;
    // The cycle receives the frame description itself, so the frame is added directly just when no
    // cycle runs.
    if (command.options.unplugEvery)
        cycle.emplace(frames.get(), command.options.frame, *command.options.unplugEvery);
    else
        frames.get().add(command.options.frame);
    return velmora::orvisto::RunWindow("orvisto-demo", argv[0], command.options.window, std::cout,
                                       std::cerr);
}
