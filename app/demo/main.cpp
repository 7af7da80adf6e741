#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <wx/app.h>

#include "app/app.h"
#include "app/command_line.h"
#include "app/demo/demo_options.h"
#include "sim/plug_cycle.h"
#include "sim/source.h"

wxIMPLEMENT_APP_NO_MAIN(velmora::orvisto::App);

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

    sim::scoped_source frames;
    std::optional<sim::plug_cycle> cycle;
    if (command.options.unplugEvery)
        cycle.emplace(frames.get(), command.options.frame, *command.options.unplugEvery);
    else
        frames.get().add(command.options.frame);
    // The toolkit sees the program's name and its own options, none of the demo's.
    std::vector<char*> toolkitArgs{argv[0]};
    for (const std::string& arg : command.options.toolkit)
        toolkitArgs.push_back(const_cast<char*>(arg.c_str()));
    toolkitArgs.push_back(nullptr);
    int toolkitArgc = static_cast<int>(toolkitArgs.size()) - 1;
    return wxEntry(toolkitArgc, toolkitArgs.data());
}
