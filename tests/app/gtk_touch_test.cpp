/*
 * Checks how GtkTouch turns GTK touch events on a window into calls of a callback. The fixture
 * shows a real window, connects a GtkTouch to it and collects what the callback receives in a
 * list; the tests send events with SendTouch and compare that list with the expected one.
 * SendTouch dispatches before it returns, so the touch checks read the list at once, while real
 * pointer input has to be waited for.
 */
#include <cstdint>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/frame.h>

#include "app/linux/gtk_touch.h"
#include "tests/app/gtk_touch_events.h"
#include "tests/app/unlisted_pointer.h"
#include "tests/views/wx_test_main.h"

namespace velmora::orvisto {
namespace {

using testing::RunEventsUntil;
using testing::SendTouch;

struct Message {
    std::int32_t points;
    TouchRecord record;

    bool operator==(const Message& o) const
    {
        return points == o.points && record.x == o.record.x && record.y == o.record.y &&
               record.id == o.record.id && record.flags == o.record.flags;
    }
};

// Lets a failed comparison print the messages in readable form.
std::ostream& operator<<(std::ostream& out, const Message& m)
{
    return out << "{" << m.points << ": " << m.record.x << "," << m.record.y << " #" << m.record.id
               << " f" << m.record.flags << "}";
}

class GtkTouchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = new wxFrame(nullptr, wxID_ANY, "touch", wxPoint(50, 40), wxSize(400, 300));
        window->Show();
        // SendTouch needs the widget's GDK window, which does not exist before the widget is
        // realized.
        ASSERT_TRUE(RunEventsUntil([&] { return gtk_widget_get_mapped(window->m_wxwindow); }));
        touch = std::make_unique<GtkTouch>(*window,
                                           [&](std::int32_t points, const TouchRecord& record) {
                                               messages.push_back({points, record});
                                           });
    }

    void TearDown() override
    {
        // The connection goes first, while the window it was made on still exists.
        touch.reset();
        window->Destroy();
    }

    wxFrame* window = nullptr;
    std::unique_ptr<GtkTouch> touch;
    std::vector<Message> messages;
};

TEST_F(GtkTouchTest, TheClientAreaAsksForTouches)
{
    // The other tests would not notice a missing mask, since SendTouch bypasses the display
    // server's event selection.
    EXPECT_TRUE(gtk_widget_get_events(window->m_wxwindow) & GDK_TOUCH_MASK);
}

// Each event is one message of one record; its point count is the number of contacts down
// with it, the ending one included. The screen positions become the client area's: the
// window's is at 50,40 on the screen.
TEST_F(GtkTouchTest, EventsBecomeMessagesOfOneRecord)
{
    // Positions arrive in hundredths of a pixel, counted from the client area: 100.5 - 50 = 50.5
    // gives 5050, and 200.25 - 40 = 160.25 gives 16025.
    SendTouch(*window, GDK_TOUCH_BEGIN, 7, {100.5, 200.25});
    SendTouch(*window, GDK_TOUCH_BEGIN, 9, {300, 120});
    // Shows rounding to the nearest hundredth: 51.004 becomes 5100 and 162.996 becomes 16300.
    SendTouch(*window, GDK_TOUCH_UPDATE, 7, {101.004, 202.996});
    SendTouch(*window, GDK_TOUCH_END, 7, {102, 203});
    SendTouch(*window, GDK_TOUCH_UPDATE, 9, {301, 121});
    // A cancelled contact is reported as lifted, like an ended one.
    SendTouch(*window, GDK_TOUCH_CANCEL, 9, {301, 121});
    // Contact 4 never began, yet its update counts it as one contact down and comes through as a
    // move.
    SendTouch(*window, GDK_TOUCH_UPDATE, 4, {60, 70});
    ASSERT_EQ(window->ClientToScreen(wxPoint(0, 0)), wxPoint(50, 40));
    const std::vector<Message> expected{
        {1, {5050, 16025, 7, TouchDown}}, {2, {25000, 8000, 9, TouchDown}},
        {2, {5100, 16300, 7, TouchMove}}, {2, {5200, 16300, 7, TouchUp}},
        {1, {25100, 8100, 9, TouchMove}}, {1, {25100, 8100, 9, TouchUp}},
        {1, {1000, 3000, 4, TouchMove}},
    };
    EXPECT_EQ(messages, expected);
}

TEST_F(GtkTouchTest, NothingArrivesOnceDisconnected)
{
    touch.reset();
    SendTouch(*window, GDK_TOUCH_BEGIN, 1, {100, 100});
    EXPECT_TRUE(messages.empty());
}

// A device that appears while a program starts can stay unknown to GTK, which crashed on
// its first event: its events are dropped, and the known devices' still arrive.
TEST_F(GtkTouchTest, InputOfADeviceTheToolkitNeverListedIsDropped)
{
    testing::UnlistedPointer unlisted;
    ASSERT_TRUE(RunEventsUntil([&] { return unlisted.Announced(); }));
    ASSERT_FALSE(unlisted.Listed());
    std::vector<wxPoint> pointed;
    const auto point = [&](wxMouseEvent& event) { pointed.push_back(event.GetPosition()); };
    window->Bind(wxEVT_ENTER_WINDOW, point);
    window->Bind(wxEVT_MOTION, point);

    // These points lie over the window, at y = 150 - 40 = 110 in its client area, so an event that
    // got through would show in the list below.
    for (int x = 100; x <= 400; x += 50)
        unlisted.MoveTo(x, 150);
    unlisted.MoveCorePointerTo(250, 200);
    ASSERT_TRUE(RunEventsUntil([&] { return !pointed.empty(); }));
    // The core pointer's 250,200 less the window's 50,40 is 200,160; one position from the
    // unlisted device would fail this.
    EXPECT_THAT(pointed, ::testing::Each(wxPoint(200, 160)));
    SendTouch(*window, GDK_TOUCH_BEGIN, 3, {150, 140});
    EXPECT_EQ(messages, (std::vector<Message>{{1, {10000, 10000, 3, TouchDown}}}));
}

}  // namespace
}  // namespace velmora::orvisto
