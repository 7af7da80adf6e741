#include <iostream>

#include <wx/app.h>

#include "app/app.h"
#include "app/command_line.h"
#include "sim/presets.h"
#include "sim/source.h"

wxIMPLEMENT_APP_NO_MAIN(velmora::orvisto::App);

// The program as it ships, looking at a virtual touch frame with a few dead LEDs instead
// of the system's HID devices: every screen can be seen without hardware.
int main(int argc, char** argv)
{
    if (const auto status = velmora::orvisto::HandleCommandLine(
            "orvisto-demo",
            "Orvisto on a built-in virtual touch frame with a few dead LEDs: every screen of the\n"
            "program, without hardware.",
            argc, argv, std::cout, std::cerr))
        return *status;
    sim::scoped_source frames;
    frames.get().add(sim::demo_frame());
    return wxEntry(argc, argv);
}
