#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/accel.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "app/frame.h"
#include "tests/views/wx_test_main.h"

namespace velmora::orvisto {
namespace {

using testing::RunEventsUntil;

std::string ThreadName(const std::filesystem::path& task)
{
    std::ifstream comm(task / "comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// The threads other than this one that carry the program's name: GLib names each of the
// threads it starts and ends as it likes, the program's own keep the name they inherit.
std::set<std::string> UnnamedThreads()
{
    const std::string program = ThreadName("/proc/self/task/" + std::to_string(::gettid()));
    std::set<std::string> found;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        if (task.path().filename() != std::to_string(::gettid()) && ThreadName(task) == program)
            found.insert(task.path().filename());
    return found;
}

// A shown main window covering the screen, as the program starts it.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new Frame("Orvisto");
        frame->Show();
        const wxSize screen = wxDisplay(0u).GetGeometry().GetSize();
        ASSERT_TRUE(RunEventsUntil([&] {
            const wxSize client = frame->GetClientSize();
            return frame->HasFocus() && client.x >= screen.x && client.y >= screen.y;
        })) << "frame never covered the screen with the focus";
    }

    void TearDown() override
    {
        if (frame)
            frame->Close();
        EXPECT_TRUE(RunEventsUntil([&] { return !frame; }));
    }

    // A key press as the item's accelerator text gives it.
    static void PressAccelerator(const wxMenuItem& item)
    {
        const std::unique_ptr<wxAcceleratorEntry> accel(item.GetAccel());
        ASSERT_TRUE(accel) << item.GetItemLabel();
        int modifiers = wxMOD_NONE;
        if (accel->GetFlags() & wxACCEL_CTRL)
            modifiers |= wxMOD_CONTROL;
        if (accel->GetFlags() & wxACCEL_SHIFT)
            modifiers |= wxMOD_SHIFT;
        wxUIActionSimulator().Char(accel->GetKeyCode(), modifiers);
    }

    wxMenuItem* FullScreenItem() const
    {
        return frame->GetMenuBar()->GetMenu(0)->FindItemByPosition(0);
    }

    wxWeakRef<Frame> frame;
};

TEST_F(FrameTest, CoversTheScreenInWhiteWithoutMenuBar)
{
    EXPECT_TRUE(frame->IsFullScreen());
    EXPECT_EQ(frame->GetScreenPosition(), wxPoint(0, 0));
    EXPECT_EQ(frame->GetBackgroundColour(), wxColour(255, 255, 255, 255));
    EXPECT_FALSE(frame->GetMenuBar()->IsShown());
}

TEST_F(FrameTest, ShowsTheConnectingScreen)
{
    wxBitmap shot(1000, 500);
    const auto grab = [&] {
        wxMemoryDC memory(shot);
        wxScreenDC screen;
        memory.Blit(0, 0, 1000, 500, &screen, 0, 0);
        memory.SelectObject(wxNullBitmap);
        return shot.ConvertToImage();
    };
    const auto dark = [](const wxImage& image, int x, int y) {
        return image.GetRed(x, y) < 100 && image.GetGreen(x, y) < 100 && image.GetBlue(x, y) < 100;
    };
    const auto textShown = [&] {
        const wxImage image = grab();
        for (int y = 350; y < 380; ++y)
            for (int x = 500; x < 700; ++x)
                if (dark(image, x, y))
                    return true;
        return false;
    };
    ASSERT_TRUE(RunEventsUntil(textShown));
    const wxImage image = grab();
    for (int y = 0; y < 500; y += 7) {
        for (int x = 0; x < 1000; x += 7) {
            if (y < 340 || x < 490) {
                ASSERT_FALSE(dark(image, x, y)) << x << "," << y;
            }
        }
    }
}

TEST_F(FrameTest, EscapeClosesTheWindowAndEndsTheWorkerThread)
{
    const auto withWorker = UnnamedThreads();
    ASSERT_FALSE(withWorker.empty());
    wxUIActionSimulator keyboard;
    keyboard.Char(WXK_ESCAPE);
    ASSERT_TRUE(RunEventsUntil([&] { return !frame; }));
    const auto after = UnnamedThreads();
    EXPECT_LT(after.size(), withWorker.size());
    EXPECT_TRUE(std::includes(withWorker.begin(), withWorker.end(), after.begin(), after.end()));
}

TEST_F(FrameTest, SpaceReachesTheFrame)
{
    std::vector<int> released;
    frame->Bind(wxEVT_KEY_UP, [&](wxKeyEvent& event) {
        released.push_back(event.GetKeyCode());
        event.Skip();
    });
    wxUIActionSimulator keyboard;
    keyboard.Char(WXK_SPACE);
    EXPECT_TRUE(RunEventsUntil([&] { return !released.empty(); }));
    EXPECT_EQ(released, std::vector<int>{WXK_SPACE});
}

// Full screen hides the menu bar; its accelerators are how the user reaches the commands.
// Each key must give its command once.
TEST_F(FrameTest, MenuAcceleratorsReachTheFrameOnceInFullScreen)
{
    std::vector<int> commands;
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent& event) {
        commands.push_back(event.GetId());
        event.Skip();
    });
    std::vector<int> expected;
    const auto press = [&](const wxMenuItem& item) {
        PressAccelerator(item);
        expected.push_back(item.GetId());
        EXPECT_TRUE(RunEventsUntil([&] { return commands.size() >= expected.size(); }))
            << item.GetItemLabel();
    };
    const wxMenuBar* bar = frame->GetMenuBar();
    for (size_t m = 0; m < bar->GetMenuCount(); ++m)
        for (const wxMenuItem* item : bar->GetMenu(m)->GetMenuItems())
            if (!item->IsSeparator() && item != FullScreenItem())
                press(*item);
    press(*bar->GetMenu(0)->FindItemByPosition(2));  // a late duplicate would show before it
    EXPECT_EQ(commands, expected);
}

// Leaving shows the menu bar in a normal window; the key, which the hidden menu still
// fires, must toggle once per press or the window would flicker back.
TEST_F(FrameTest, CtrlShiftFLeavesFullScreenWithMenuBarAndReturns)
{
    int toggles = 0;
    frame->Bind(
        wxEVT_MENU,
        [&](wxCommandEvent& event) {
            toggles += event.GetId() == FullScreenItem()->GetId();
            event.Skip();
        },
        FullScreenItem()->GetId());
    const auto fullScreen = [&] {
        return frame->IsFullScreen() && !frame->GetMenuBar()->IsShown();
    };

    PressAccelerator(*FullScreenItem());
    ASSERT_TRUE(RunEventsUntil([&] { return !frame->IsFullScreen(); }));
    EXPECT_TRUE(frame->GetMenuBar()->IsShown());
    RunEventsUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(toggles, 1);

    // Without a window manager the keys go to the window under the pointer.
    wxUIActionSimulator().MouseMove(frame->GetScreenRect().GetPosition() + wxPoint(20, 60));
    PressAccelerator(*FullScreenItem());
    EXPECT_TRUE(RunEventsUntil(fullScreen));
    RunEventsUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(toggles, 2);
    EXPECT_TRUE(fullScreen());
}

}  // namespace
}  // namespace velmora::orvisto
