/*
 * Handles the command line first and opens the window only if that did not already settle the exit
 * code. A status from HandleCommandLine ends the program at once; otherwise the arguments in `run`
 * go to RunWindow, whose result becomes the exit code.
 */
#include <iostream>

#include "app/command_line.h"
#include "app/run_window.h"
#ifdef _WIN32
#include "app/win32/parent_console.h"
#endif

int main(int argc, char** argv)
{
#ifdef _WIN32
    // Only a command line has anything to print; a plain start stays a windowed program.
    if (argc > 1)
        velmora::orvisto::UseParentConsole();
#endif
    velmora::orvisto::WindowArguments run;
    if (const auto status = velmora::orvisto::HandleCommandLine(
            "orvisto",
            "Diagnoses an infrared touch frame: finds its controller among the USB HID devices\n"
            "and shows, full screen, the dead sender and receiver LEDs, the frames per second\n"
            "the controller scans, and a drawing test fed by the system's touch input.",
            argc, argv, std::cout, std::cerr, run))
        return *status;
    return velmora::orvisto::RunWindow("orvisto", argv[0], run, std::cout, std::cerr);
}
