#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/weakref.h>

#include "app/frame.h"
#include "sim/frame_description.h"
#include "sim/source.h"
#include "tests/app/gtk_touch_events.h"
#include "tests/app/screen_pictures.h"
#include "tests/views/wx_test_main.h"

namespace velmora::orvisto {
namespace {

using testing::GrabScreen;
using testing::RunEventsUntil;
using testing::SendTouch;
using testing::ShownTouchCount;

wxColour Colour(std::uint32_t colour)
{
    return wxColour(static_cast<unsigned long>(colour));
}

wxColour At(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

int PaletteIndex(const wxColour& colour)
{
    for (std::size_t i = 0; i < StrokeSet::palette.size(); ++i)
        if (Colour(StrokeSet::palette[i]) == colour)
            return static_cast<int>(i);
    return -1;
}

// The program's main window with a controller of the newest protocol level behind its
// worker, touched through GTK's own event dispatch.
class FrameTouchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        controller = frames.get().add(sim::demo_frame());
        frame = new Frame("Orvisto");
        frame->Show();
        const wxSize screen = wxDisplay(0u).GetGeometry().GetSize();
        ASSERT_TRUE(RunEventsUntil([&] {
            const wxSize client = frame->GetClientSize();
            return client.x >= screen.x && client.y >= screen.y;
        })) << "frame never covered the screen";
    }

    void TearDown() override
    {
        if (frame)
            frame->Close();
        EXPECT_TRUE(RunEventsUntil([&] { return !frame; }));
    }

    // Chooses "Drawing" until the controller is told to run the drawing test's scan.
    void EnterDrawing()
    {
        int drawing = wxNOT_FOUND;
        const wxMenuBar& bar = *frame->GetMenuBar();
        for (size_t m = 0; m < bar.GetMenuCount(); ++m)
            for (const wxMenuItem* item : bar.GetMenu(m)->GetMenuItems())
                if (item->GetItemLabelText() == "Drawing")
                    drawing = item->GetId();
        ASSERT_NE(drawing, wxNOT_FOUND);
        ASSERT_TRUE(RunEventsUntil([&] {
            wxCommandEvent choose(wxEVT_MENU, drawing);
            frame->GetEventHandler()->ProcessEvent(choose);
            return controller->scan_mode() == 2;
        })) << "the drawing test never started";
    }

    void Touch(GdkEventType type, unsigned contact, wxPoint at)
    {
        SendTouch(*frame, type, contact, wxRealPoint(at.x, at.y));
    }

    // Down at `from`, moved in steps to `to`, lifted there.
    void Stroke(unsigned contact, wxPoint from, wxPoint to)
    {
        Touch(GDK_TOUCH_BEGIN, contact, from);
        for (int step = 1; step <= 4; ++step)
            Touch(GDK_TOUCH_UPDATE, contact, from + (to - from) * step / 4);
        Touch(GDK_TOUCH_END, contact, to);
    }

    bool Painted(wxPoint at) { return At(GrabScreen(wxRect(at, wxSize(1, 1))), 0, 0) != *wxWHITE; }

    sim::scoped_source frames;
    std::shared_ptr<sim::touch_frame> controller;
    wxWeakRef<Frame> frame;
};

// Each stroke is a three-pixel line in the palette's next colour; a tap leaves no mark but
// uses up its colour.
TEST_F(FrameTouchTest, StrokesTakeThePaletteInTurnAndATapSkipsAColour)
{
    EnterDrawing();
    const auto column = [](int i) { return 100 + 120 * i; };
    for (int i = 0; i < 10; ++i) {
        if (i == 4) {
            Touch(GDK_TOUCH_BEGIN, 40, wxPoint(column(i), 200));
            Touch(GDK_TOUCH_END, 40, wxPoint(column(i), 200));
        } else {
            Stroke(i + 1, wxPoint(column(i), 120), wxPoint(column(i), 300));
        }
    }
    ASSERT_TRUE(RunEventsUntil([&] { return Painted(wxPoint(column(9), 210)); }));

    const wxImage shown = GrabScreen(wxRect(0, 0, 1300, 320));
    const int first = PaletteIndex(At(shown, column(0), 210));
    ASSERT_NE(first, -1) << At(shown, column(0), 210).GetAsString();
    for (int i = 0; i < 10; ++i) {
        const wxColour expected = i == 4 ? *wxWHITE : Colour(StrokeSet::palette[(first + i) % 7]);
        for (int y = 130; y < 300; y += 17) {
            EXPECT_EQ(At(shown, column(i), y), expected) << "stroke " << i << " at " << y;
            EXPECT_EQ(At(shown, column(i) - 1, y), expected) << "stroke " << i << " at " << y;
            EXPECT_EQ(At(shown, column(i) + 1, y), expected) << "stroke " << i << " at " << y;
            EXPECT_EQ(At(shown, column(i) + 3, y), *wxWHITE) << "stroke " << i << " at " << y;
        }
    }
}

TEST_F(FrameTouchTest, TwoFingersDrawTwoLinesAtOnce)
{
    EnterDrawing();
    Touch(GDK_TOUCH_BEGIN, 1, wxPoint(300, 100));
    Touch(GDK_TOUCH_BEGIN, 2, wxPoint(600, 100));
    for (int y = 120; y <= 300; y += 20) {
        Touch(GDK_TOUCH_UPDATE, 1, wxPoint(300, y));
        Touch(GDK_TOUCH_UPDATE, 2, wxPoint(600, y));
    }
    ASSERT_TRUE(RunEventsUntil([&] { return Painted(wxPoint(600, 290)); }));
    EXPECT_EQ(ShownTouchCount(), 2);
    const wxImage shown = GrabScreen(wxRect(0, 0, 700, 320));
    const int first = PaletteIndex(At(shown, 300, 200));
    ASSERT_NE(first, -1);
    EXPECT_EQ(At(shown, 600, 200), Colour(StrokeSet::palette[(first + 1) % 7]));
    Touch(GDK_TOUCH_END, 1, wxPoint(300, 300));
    Touch(GDK_TOUCH_END, 2, wxPoint(600, 300));
}

// Fingers that go down and rest, or lift, change the count on the screen without a move.
TEST_F(FrameTouchTest, TheCountFollowsFingersThatRestAndLift)
{
    EnterDrawing();
    const auto shows = [&](int count) {
        return RunEventsUntil([&] { return ShownTouchCount() == count; });
    };
    ASSERT_TRUE(shows(0));
    Touch(GDK_TOUCH_BEGIN, 1, wxPoint(300, 100));
    EXPECT_TRUE(shows(1)) << "one finger at rest; shows " << ShownTouchCount();
    Touch(GDK_TOUCH_BEGIN, 2, wxPoint(600, 100));
    EXPECT_TRUE(shows(2)) << "two fingers at rest; shows " << ShownTouchCount();
    Touch(GDK_TOUCH_END, 1, wxPoint(300, 100));
    EXPECT_TRUE(shows(1)) << "one of two lifted, the other at rest; shows " << ShownTouchCount();
    Touch(GDK_TOUCH_END, 2, wxPoint(600, 100));
    EXPECT_TRUE(shows(0)) << "all lifted; shows " << ShownTouchCount();

    Touch(GDK_TOUCH_BEGIN, 3, wxPoint(300, 100));
    Touch(GDK_TOUCH_UPDATE, 3, wxPoint(300, 200));
    ASSERT_TRUE(shows(1));
    Touch(GDK_TOUCH_END, 3, wxPoint(300, 200));
    EXPECT_TRUE(shows(0)) << "lifted after a move; shows " << ShownTouchCount();
}

// Fingers that touched and lifted in the other modes are gone when the drawing test comes:
// it shows none of them, and nothing drawn.
TEST_F(FrameTouchTest, FingersLiftedInTheOtherModesAreNotCounted)
{
    Stroke(1, wxPoint(200, 120), wxPoint(200, 300));
    Touch(GDK_TOUCH_BEGIN, 2, wxPoint(400, 120));
    Touch(GDK_TOUCH_BEGIN, 3, wxPoint(500, 120));
    Touch(GDK_TOUCH_END, 3, wxPoint(500, 120));
    Touch(GDK_TOUCH_END, 2, wxPoint(400, 120));
    EnterDrawing();
    ASSERT_TRUE(RunEventsUntil([&] { return ShownTouchCount() == 0; }))
        << "shows " << ShownTouchCount();
    EXPECT_FALSE(Painted(wxPoint(200, 210)));
}

// Outside the drawing test touches only set the count; a finger that went down there and
// moves in the drawing test starts its line where the drawing test first sees it.
TEST_F(FrameTouchTest, TouchesOutsideTheDrawingTestOnlyCount)
{
    Stroke(1, wxPoint(200, 120), wxPoint(200, 300));
    Touch(GDK_TOUCH_BEGIN, 2, wxPoint(400, 120));
    Touch(GDK_TOUCH_BEGIN, 3, wxPoint(500, 120));
    Touch(GDK_TOUCH_END, 3, wxPoint(500, 120));
    EnterDrawing();
    ASSERT_TRUE(RunEventsUntil([&] { return ShownTouchCount() == 1; }))
        << "shows " << ShownTouchCount();
    EXPECT_FALSE(Painted(wxPoint(200, 210)));

    Touch(GDK_TOUCH_UPDATE, 2, wxPoint(400, 200));
    Touch(GDK_TOUCH_UPDATE, 2, wxPoint(400, 300));
    ASSERT_TRUE(RunEventsUntil([&] { return Painted(wxPoint(400, 250)); }));
    EXPECT_EQ(ShownTouchCount(), 1);
    EXPECT_FALSE(Painted(wxPoint(400, 160)));  // not from where it went down
    EXPECT_FALSE(Painted(wxPoint(200, 100)));  // nor from the screen's corner
    Touch(GDK_TOUCH_END, 2, wxPoint(400, 300));
}

}  // namespace
}  // namespace velmora::orvisto
