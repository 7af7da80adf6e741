#include <wx/app.h>

#include "app/app.h"
#include "sim/presets.h"
#include "sim/source.h"

wxIMPLEMENT_APP_NO_MAIN(velmora::orvisto::App);

// The program as it ships, looking at a virtual touch frame with a few dead LEDs instead
// of the system's HID devices: every screen can be seen without hardware.
int main(int argc, char** argv)
{
    sim::scoped_source frames;
    frames.get().add(sim::demo_frame());
    return wxEntry(argc, argv);
}
