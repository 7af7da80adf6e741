/*
 * Runs the toolkit's start, main loop and cleanup as separate steps, because the displays can be
 * counted only after wxEntryStart, while a listing or a wrong display number must end the run
 * before the app's own initialisation. Once the start has succeeded, all three branches reach
 * wxEntryCleanup.
 */
#include "app/run_window.h"

#include <string>
#include <vector>

#include <wx/display.h>
#include <wx/init.h>

#include "app/app.h"

namespace velmora::orvisto {

// Needs the toolkit started. A line reads like "1: 1920x1080 at 1920,0", and its first number is
// the one a chosen monitor is checked against.
void PrintMonitors(std::ostream& out)
{
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        const wxDisplay display(i);
        const wxRect area = display.GetGeometry();
        out << i << ": " << area.width << "x" << area.height << " at " << area.x << "," << area.y;
        const std::string name = display.GetName().utf8_string();
        if (!name.empty())
            out << " " << name;
        out << (display.IsPrimary() ? " (primary)\n" : "\n");
    }
}

namespace {

// What the toolkit's own entry does once it is set up.
int RunApp()
{
    // If initialisation fails, neither OnRun nor OnExit is called.
    if (!wxTheApp->CallOnInit())
        return -1;
    const int status = wxTheApp->OnRun();
    wxTheApp->OnExit();
    return status;
}

}  // namespace

int RunWindow(const char* name, char* argv0, const WindowArguments& run, std::ostream& out,
              std::ostream& err)
{
    std::vector<char*> argv{argv0};
    // These pointers borrow the strings in `run`, which must stay unchanged while the toolkit uses
    // them.
    for (const std::string& arg : run.toolkit)
        argv.push_back(const_cast<char*>(arg.c_str()));
    // The closing null is not counted: a program name and two arguments make four entries and an
    // argc of 3.
    argv.push_back(nullptr);
    int argc = static_cast<int>(argv.size()) - 1;
    // Set before wxEntryStart, which would otherwise create an app itself; the toolkit deletes
    // this one.
    wxApp::SetInstance(new App(run.display.monitor));
    if (!wxEntryStart(argc, argv.data()))
        return -1;
    int status = 0;
    const unsigned count = wxDisplay::GetCount();
    if (run.display.list) {
        PrintMonitors(out);
        status = Finish(out);
    } else if (run.display.monitor && *run.display.monitor >= count) {
        err << name << ": there is no display " << *run.display.monitor << "; the "
            << (count == 1
                    ? "one display is 0"
                    : std::to_string(count) + " displays are 0 to " + std::to_string(count - 1))
            << " (--list-monitors lists them)\n";
        status = 2;
    } else {
        status = RunApp();
    }
    wxEntryCleanup();
    return status;
}

}  // namespace velmora::orvisto
