// The real-touch case's player and eye in the guest: makes the touchscreen, and for each
// mode named on its input (sensor, fps, drawing; the case has pressed the mode's key) plays
// the script and reads the screen after each step. A mode's line may give the screen
// position of the demo's window and of the display the touchscreen is mapped to
// ("drawing 1920 0"); it is the origin otherwise. Says "ready" once the device exists, then
// "pass" or "fail" for each mode; what differs goes to stderr.
//
//   guest_touch_player [screenshot.png]   the first drawing test with both fingers resting
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/init.h>

#include "app/stroke_set.h"
#include "tests/app/screen_pictures.h"
#include "tests/guest/touch_script.h"
#include "tests/support/eventually.h"
#include "worker/mode.h"

namespace velmora::orvisto::guest {

namespace {

using testing::GrabScreen;

// Generous, as the guest's processor is emulated: for the demo to start and connect, and
// for one step to reach the screen.
constexpr std::chrono::seconds startLimit(60);
constexpr std::chrono::seconds limit(30);

// A pixel that a line shows, or the white beside it.
struct Probe {
    wxPoint at;
    wxColour colour;
};

// Along each line, away from its ends: the line three pixels wide across, white three
// pixels out on either side.
std::vector<Probe> Probes(const Line& line, bool drawn)
{
    const wxColour colour =
        drawn ? wxColour(static_cast<unsigned long>(StrokeSet::palette[line.stroke])) : *wxWHITE;
    const wxPoint from(line.x0, line.y0);
    const wxPoint to(line.x1, line.y1);
    const int length = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
    const wxPoint along((to.x - from.x) / length, (to.y - from.y) / length);
    const wxPoint across(along.y, along.x);
    std::vector<Probe> probes;
    for (int at = 6; at <= length - 6; at += 10) {
        const wxPoint middle = from + wxPoint(along.x * at, along.y * at);
        for (const int off : {-1, 0, 1})
            probes.push_back({middle + wxPoint(across.x * off, across.y * off), colour});
        for (const int off : {-3, 3})
            probes.push_back({middle + wxPoint(across.x * off, across.y * off), *wxWHITE});
    }
    return probes;
}

// Holds every line with room to spare.
const wxRect area(500, 50, 1100, 900);

// The screen around the lines, of a window at `origin`: its pixels keep the window's
// positions less the area's corner.
wxImage GrabArea(wxPoint origin)
{
    return GrabScreen(wxRect(area.GetTopLeft() + origin, area.GetSize()));
}

wxColour At(const wxImage& image, wxPoint at)
{
    at -= area.GetTopLeft();
    return wxColour(image.GetRed(at.x, at.y), image.GetGreen(at.x, at.y),
                    image.GetBlue(at.x, at.y));
}

std::string Name(wxPoint at)
{
    return "(" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")";
}

std::string Name(const wxColour& colour)
{
    return colour.GetAsString(wxC2S_HTML_SYNTAX).ToStdString();
}

// What the drawing test at `origin` shows that it should not once `played` steps of the
// script have been played in it: the lines drawn so far, none of the others, and `fingers`
// down.
std::vector<std::string> DrawingDiffers(wxPoint origin, std::size_t played, int fingers)
{
    std::vector<std::string> differs;
    if (const int shown = testing::ShownTouchCount(origin); shown != fingers)
        differs.push_back("the count shows " + std::to_string(shown) + ", not " +
                          std::to_string(fingers));
    const wxImage screen = GrabArea(origin);
    for (std::size_t i = 0; i < ScriptLines().size(); ++i) {
        const Line& line = ScriptLines()[i];
        for (const Probe& probe : Probes(line, line.step < played)) {
            if (At(screen, probe.at) == probe.colour)
                continue;
            differs.push_back("line " + std::to_string(i) + " at " + Name(probe.at) + " shows " +
                              Name(At(screen, probe.at)) + ", not " + Name(probe.colour));
            break;
        }
    }
    return differs;
}

bool Await(const std::string& what, const std::function<std::vector<std::string>()>& differs)
{
    if (orvisto_test::eventually([&] { return differs().empty(); }, limit))
        return true;
    std::cerr << "guest-touch: " << what << ":\n";
    for (const std::string& difference : differs())
        std::cerr << "guest-touch:   " << difference << "\n";
    return false;
}

// The toolkit reads the screen only as far as it knows the screen's size, which grows with a
// display added: it learns that from events, which nothing else here takes.
void FollowScreenChanges()
{
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
}

bool ShowsMode(std::int32_t mode, wxPoint origin)
{
    FollowScreenChanges();
    ViewState state;
    state.mode = mode;
    state.connected = true;
    return testing::ShowsInArea(wxRect(490, 340, 400, 40), state, origin);
}

bool Save(const char* path, wxPoint origin)
{
    if (GrabScreen(wxRect(origin, wxSize(Touchscreen::screenWidth, Touchscreen::screenHeight)))
            .SaveFile(path, wxBITMAP_TYPE_PNG))
        return true;
    std::cerr << "guest-touch: cannot write " << path << "\n";
    return false;
}

std::int32_t ModeNamed(const std::string& name)
{
    if (name == "drawing")
        return mode_drawing;
    return name == "fps" ? mode_fps_test : mode_sensor;
}

// Plays the script in the modes named to it, one after the other. Each mode but the
// drawing test also leaves a finger resting as the next comes, so that the drawing test,
// entered, counts one finger from each: they had their contacts, and drew nothing.
class Player {
public:
    explicit Player(const char* screenshot) : m_screenshot(screenshot) {}

    bool PlayIn(const std::string& name, wxPoint origin)
    {
        m_origin = origin;
        const std::int32_t mode = ModeNamed(name);
        if (!orvisto_test::eventually([&] { return ShowsMode(mode, origin); }, startLimit)) {
            std::cerr << "guest-touch: the screen never showed " << name << "\n";
            return false;
        }
        return mode == mode_drawing ? PlayInDrawing() : PlayElsewhere();
    }

private:
    bool PlayInDrawing()
    {
        const int carried = static_cast<int>(m_resting.size());
        const wxPoint origin = m_origin;
        bool passed = Await("the drawing test, entered with the fingers the other modes left",
                            [=] { return DrawingDiffers(origin, 0, carried); });
        std::vector<Contact> lifts;
        for (const Contact& finger : m_resting)
            lifts.push_back({finger.slot, Contact::Up});
        m_touchscreen.Report(lifts);
        m_resting.clear();
        passed &= Await("those fingers lift", [=] { return DrawingDiffers(origin, 0, 0); });
        for (std::size_t i = 0; i < Script().size(); ++i) {
            Play(Script()[i]);
            passed &= Await(Script()[i].what, [=] {
                return DrawingDiffers(origin, i + 1, Script()[i].fingersDown);
            });
            if (m_screenshot && i == twoFingersResting)
                passed &= Save(m_screenshot, origin);
        }
        m_screenshot = nullptr;
        return passed;
    }

    // Where nothing is to change, nothing can be awaited: the paths are watched for a while
    // after the last contact.
    bool PlayElsewhere()
    {
        const wxImage before = GrabArea(m_origin);
        for (const Step& step : Script())
            Play(step);
        const int slot = 2 + static_cast<int>(m_resting.size());
        m_resting.push_back({slot, Contact::Down, 300 + 100 * slot, 1000});
        m_touchscreen.Report({m_resting.back()});
        std::optional<wxPoint> changed;
        orvisto_test::eventually(
            [&] {
                const wxImage now = GrabArea(m_origin);
                for (const Line& line : ScriptLines())
                    for (const Probe& probe : Probes(line, false))
                        if (At(now, probe.at) != At(before, probe.at))
                            changed = probe.at;
                return changed.has_value();
            },
            std::chrono::seconds(2));
        if (changed)
            std::cerr << "guest-touch: a stroke's path changed at " << Name(*changed) << "\n";
        return !changed;
    }

    void Play(const Step& step)
    {
        for (const std::vector<Contact>& report : step.reports)
            m_touchscreen.Report(report);
    }

    Touchscreen m_touchscreen;
    std::vector<Contact> m_resting;
    const char* m_screenshot;
    wxPoint m_origin;
};

}  // namespace

}  // namespace velmora::orvisto::guest

int main(int argc, char** argv)
{
    using namespace velmora::orvisto::guest;
    const char* screenshot = argc > 1 ? argv[1] : nullptr;
    int toolkitArgc = 1;
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(toolkitArgc, argv))
        return 1;
    wxInitAllImageHandlers();
    int status = 0;
    try {
        Player player(screenshot);
        std::cout << "ready" << std::endl;
        for (std::string line; std::getline(std::cin, line);) {
            std::istringstream words(line);
            std::string mode;
            wxPoint origin;
            words >> mode >> origin.x >> origin.y;
            std::cout << (player.PlayIn(mode, origin) ? "pass" : "fail") << std::endl;
        }
    } catch (const std::exception& error) {
        std::cerr << "guest-touch: " << error.what() << "\n";
        status = 1;
    }
    wxEntryCleanup();
    return status;
}
