// On an X server with two monitors side by side (tests/app/on_two_monitors), without a
// window manager. ORVISTO_SCREENSHOTS names a folder for pictures of both monitors.
#include <cstdlib>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/display.h>
#include <wx/event.h>
#include <wx/filename.h>

#include "sim/presets.h"
#include "tests/app/frame_driver.h"
#include "tests/app/gtk_touch_events.h"
#include "tests/views/wx_test_main.h"
#include "worker/mode.h"

namespace velmora::orvisto {
namespace {

using testing::FrameDriver;
using testing::GrabScreen;
using testing::RunEventsUntil;
using testing::SendTouch;
using testing::SensorScreen;

const wxRect second(1920, 0, 1920, 1080);

void SaveBothMonitors(const wxString& name)
{
    const char* folder = std::getenv("ORVISTO_SCREENSHOTS");
    if (!folder)
        return;
    wxInitAllImageHandlers();
    const wxString path = wxFileName(folder, name + ".png").GetFullPath();
    EXPECT_TRUE(GrabScreen(wxRect(0, 0, 3840, 1080)).SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
}

bool Painted(wxPoint at)
{
    const wxImage pixel = GrabScreen(wxRect(at, wxSize(1, 1)));
    return pixel.IsOk() &&
           (pixel.GetRed(0, 0) != 255 || pixel.GetGreen(0, 0) != 255 || pixel.GetBlue(0, 0) != 255);
}

bool ClientCovers(Frame& window, const wxRect& area)
{
    return RunEventsUntil(
        [&] { return window.GetScreenRect() == area && window.GetClientSize() == area.GetSize(); });
}

TEST(TwoMonitors, TheServerHasTwoDisplaysSideBySide)
{
    ASSERT_EQ(wxDisplay::GetCount(), 2u);
    EXPECT_EQ(wxDisplay(0u).GetGeometry(), wxRect(0, 0, 1920, 1080));
    EXPECT_EQ(wxDisplay(1u).GetGeometry(), second);
}

// The markers of the dead LEDs sit along the edges of the display the window is on, and
// the window covers that display only.
TEST(TwoMonitors, TheDiagnosisCoversTheChosenDisplayOnly)
{
    for (unsigned monitor : {0u, 1u}) {
        SCOPED_TRACE("display " + std::to_string(monitor));
        FrameDriver driver(monitor);
        const sim::frame_description frame = sim::demo_frame();
        driver.Plug(frame);
        const wxRect area = wxDisplay(monitor).GetGeometry();
        ASSERT_TRUE(ClientCovers(driver.Window(), area))
            << "the window covers " << driver.Window().GetScreenRect().x << ","
            << driver.Window().GetScreenRect().y << " " << driver.Window().GetScreenRect().width
            << "x" << driver.Window().GetScreenRect().height;
        EXPECT_TRUE(RunEventsUntil([&] {
            return driver.Shows(SensorScreen(frame, {{5, 50}, {20, 71}}));
        }));
        if (monitor == 1)
            SaveBothMonitors("second-monitor-sensor");
    }
}

TEST(TwoMonitors, WithoutAChoiceTheWindowCoversOneDisplay)
{
    FrameDriver driver;
    EXPECT_TRUE(ClientCovers(driver.Window(), wxDisplay(0u).GetGeometry()));
}

// Windows tells a window of a change of its display's scale (a move to a display of
// another scale, or the user's setting) with a rectangle scaled for a titled window: full
// screen, the window covers its own display again.
TEST(TwoMonitors, AScaleChangeLeavesTheWindowCoveringItsDisplay)
{
    FrameDriver driver(1u);
    ASSERT_TRUE(ClientCovers(driver.Window(), second));
    driver.Window().SetSize(wxRect(second.GetTopLeft(), second.GetSize() * 2 / 3));
    ASSERT_TRUE(RunEventsUntil([&] { return driver.Window().GetSize() != second.GetSize(); }));
    wxDPIChangedEvent change(wxSize(96, 96), wxSize(144, 144));
    change.SetEventObject(&driver.Window());
    driver.Window().GetEventHandler()->ProcessEvent(change);
    EXPECT_TRUE(ClientCovers(driver.Window(), second));
}

// A touch's screen position on the second display is drawn under it, as a line.
TEST(TwoMonitors, ATouchOnTheSecondDisplayDrawsUnderIt)
{
    FrameDriver driver(1u);
    driver.Plug(sim::demo_frame());
    ASSERT_TRUE(ClientCovers(driver.Window(), second));
    ASSERT_TRUE(RunEventsUntil([&] {
        driver.Command("Drawing");
        return driver.CheckedMode() == "Drawing";
    })) << "the drawing test never started";
    const wxPoint from = second.GetTopLeft() + wxPoint(300, 200);
    const wxPoint to = from + wxPoint(600, 400);
    const auto touch = [&](GdkEventType type, wxPoint at) {
        SendTouch(driver.Window(), type, 1, wxRealPoint(at.x, at.y));
    };
    touch(GDK_TOUCH_BEGIN, from);
    for (int step = 1; step <= 8; ++step)
        touch(GDK_TOUCH_UPDATE, from + (to - from) * step / 8);
    touch(GDK_TOUCH_END, to);
    const wxPoint middle = from + (to - from) / 2;
    EXPECT_TRUE(RunEventsUntil([&] { return Painted(middle) && Painted(to - wxPoint(3, 2)); }))
        << "no stroke under the touch";
    EXPECT_FALSE(Painted(from + wxPoint(-30, 0)));
    SaveBothMonitors("second-monitor-drawing");
}

}  // namespace
}  // namespace velmora::orvisto
