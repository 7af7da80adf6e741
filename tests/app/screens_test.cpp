#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "sim/presets.h"
#include "tests/app/frame_driver.h"
#include "tests/app/gtk_touch_events.h"
#include "tests/views/wx_test_main.h"
#include "worker/clock.h"
#include "worker/mode.h"

namespace velmora::orvisto {
namespace {

using testing::ConnectingScreen;
using testing::FrameDriver;
using testing::NoListedDevice;
using testing::RunEventsUntil;
using testing::SameImage;
using testing::SensorScreen;

ViewState FpsScreen(std::uint32_t rate)
{
    ViewState state;
    state.mode = mode_fps_test;
    state.connected = true;
    state.framesPerSecond = rate;
    return state;
}

// Which of many pictures the screen shows, each made from a number by `state`. Each is
// painted once and known by its hash after that: a full screen takes long to paint, and a
// busy machine moves on (a figure, a second) while a range is painted.
class ShownPicture {
public:
    ShownPicture(const FrameDriver& driver, std::function<ViewState(std::int64_t)> state)
        : m_driver(driver),
          m_state(std::move(state))
    {
    }

    bool Within(std::int64_t lowest, std::int64_t highest)
    {
        const std::size_t shown = Hash(m_driver.Grab());
        for (std::int64_t n = lowest; n <= highest; ++n) {
            auto known = m_painted.find(n);
            if (known == m_painted.end())
                known = m_painted.emplace(n, Hash(m_driver.Expected(m_state(n)))).first;
            if (known->second == shown)
                return true;
        }
        return false;
    }

private:
    static std::size_t Hash(const wxImage& image)
    {
        if (!image.IsOk())
            return 0;
        const auto* bytes = reinterpret_cast<const char*>(image.GetData());
        return std::hash<std::string_view>{}(
            std::string_view(bytes, 3u * image.GetWidth() * image.GetHeight()));
    }

    const FrameDriver& m_driver;
    std::function<ViewState(std::int64_t)> m_state;
    std::map<std::int64_t, std::size_t> m_painted;
};

// Waits for the connecting screen after one of `searches` (before the first search and
// after it, unless told), its clock at any second from 0 to those since `since`, a moment
// before the clock started, and one more under way: a loaded machine may reach any second.
bool WaitForConnecting(const FrameDriver& driver, std::chrono::steady_clock::time_point since,
                       const std::vector<search_state>& searches = {search_state{},
                                                                    NoListedDevice()})
{
    const auto count = static_cast<std::int64_t>(searches.size());
    ShownPicture connecting(driver, [&](std::int64_t n) {
        return ConnectingScreen(n / count, searches[static_cast<std::size_t>(n % count)]);
    });
    return RunEventsUntil(
        [&] {
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                     std::chrono::steady_clock::now() - since)
                                     .count();
            return connecting.Within(0, (seconds + 2) * count - 1);
        },
        std::chrono::seconds(60));
}

// The start screen of `frame` connected, its dead LEDs found: a window that shows no
// connecting screen may just not be painted yet.
bool ShowsConnected(const FrameDriver& driver, const sim::frame_description& frame)
{
    const sensor_lists dead{{frame.dead_senders.begin(), frame.dead_senders.end()},
                            {frame.dead_receivers.begin(), frame.dead_receivers.end()}};
    return driver.Shows(SensorScreen(frame, dead));
}

// The demo frame with one more dead sender that lies under the Y axis's shielding.
sim::frame_description DemoWithDeadShieldLed()
{
    sim::frame_description frame = sim::demo_frame();
    frame.dead_senders.insert(0);
    return frame;
}

TEST(Screens, StartScreenListsAndMarksTheDeadLedsAndShieldLedsFollowH)
{
    FrameDriver driver;
    const sim::frame_description frame = DemoWithDeadShieldLed();
    driver.Plug(frame);

    EXPECT_TRUE(RunEventsUntil([&] {
        return driver.Shows(SensorScreen(frame, {{5, 50}, {20, 71}}));
    }));
    driver.Command("Show Shiled Sensor(&H)");
    EXPECT_TRUE(RunEventsUntil([&] {
        return driver.Shows(SensorScreen(frame, {{0, 5, 50}, {20, 71}}, false));
    }));
    driver.Command("Show Shiled Sensor(&H)");
    EXPECT_TRUE(RunEventsUntil([&] {
        return driver.Shows(SensorScreen(frame, {{5, 50}, {20, 71}}));
    }));
}

TEST(Screens, HealthyFrameShowsOkAndTurnedFrameItsMirroredMarkers)
{
    sim::frame_description turned = sim::demo_frame();
    turned.layout = 2;
    for (const auto& [frame, lists] : {std::pair{sim::healthy_frame(), sensor_lists{}},
                                       std::pair{turned, sensor_lists{{5, 50}, {20, 71}}}}) {
        SCOPED_TRACE(frame.name + " layout " + std::to_string(frame.layout));
        FrameDriver driver;
        driver.Plug(frame);
        EXPECT_TRUE(RunEventsUntil([&] { return driver.Shows(SensorScreen(frame, lists)); }));
    }
}

TEST(Screens, FpsScreenShowsAFigureNearTheFramesRate)
{
    FrameDriver driver;
    const sim::frame_description frame = sim::demo_frame();  // 100 frames a second
    driver.Plug(frame);
    ASSERT_TRUE(RunEventsUntil([&] { return ShowsConnected(driver, frame); }));
    driver.Command("FPS Test");
    // A figure the frame's rate bounds: an instrumented build on a busy machine reads
    // fewer frames than the frame sends, any number of them, never more.
    ShownPicture figure(driver, [](std::int64_t rate) {
        return FpsScreen(static_cast<std::uint32_t>(rate));
    });
    EXPECT_TRUE(RunEventsUntil([&] { return figure.Within(1, 115); }, std::chrono::seconds(60)));
}

TEST(Screens, UnplugShowsConnectingAndReplugTheModesScreenAgain)
{
    FrameDriver driver;
    const sim::frame_description frame = sim::demo_frame();
    const ViewState sensor = SensorScreen(frame, {{5, 50}, {20, 71}});
    auto device = driver.Plug(frame);
    ASSERT_TRUE(RunEventsUntil([&] { return driver.Shows(sensor); }));

    const auto unplugged = std::chrono::steady_clock::now();
    device->unplug();
    EXPECT_TRUE(WaitForConnecting(driver, unplugged));
    device = driver.Plug(frame);
    EXPECT_TRUE(RunEventsUntil([&] { return driver.Shows(sensor); }));
}

TEST(Screens, ConnectingSaysWhichVendorPageDevicesThereAreWhenNoneIsListed)
{
    const auto started = std::chrono::steady_clock::now();
    FrameDriver driver;
    driver.Devices().add_other(0x04D8, 0x0C02, 0xFF00, "sim:unlisted");
    driver.Devices().add_other(0x1209, 0x0001, 0x0001, "sim:mouse");
    EXPECT_TRUE(WaitForConnecting(driver, started, {NoListedDevice({{0x04D8, 0x0C02}})}));
}

TEST(Screens, SpaceCyclesTheModesTheControllerAllows)
{
    sim::frame_description level59 = sim::level50_frame();
    level59.protocol_level = 59;
    const struct {
        const char* name;
        std::vector<sim::frame_description> frames;
        std::vector<wxString> cycle;
    } cases[] = {
        {"level 59", {level59}, {"FPS Test", "Sensor", "FPS Test"}},
        {"level 60", {sim::demo_frame()}, {"FPS Test", "Drawing", "Sensor", "FPS Test"}},
        {"no controller", {}, {"FPS Test", "Sensor", "FPS Test"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameDriver driver;
        for (const auto& frame : c.frames)
            driver.Plug(frame);
        if (!c.frames.empty()) {
            ASSERT_TRUE(RunEventsUntil([&] { return ShowsConnected(driver, c.frames[0]); }));
        }
        ASSERT_EQ(driver.CheckedMode(), "Sensor");
        for (const wxString& expected : c.cycle) {
            driver.Key(WXK_SPACE);
            EXPECT_TRUE(RunEventsUntil([&] { return driver.CheckedMode() == expected; }))
                << "expected " << expected << ", shows " << driver.CheckedMode();
        }
    }
}

TEST(Screens, RefusedModesLeaveTheModeAndLineTestLeavesTheMenu)
{
    FrameDriver driver;  // no controller: drawing is refused
    driver.Command("Drawing");
    driver.Command("Line Test");
    EXPECT_EQ(driver.CheckedMode(), "Sensor");
    RunEventsUntil([] { return false; }, std::chrono::milliseconds(100));
    const wxMenu* modes = driver.Window().GetMenuBar()->GetMenu(1);
    EXPECT_EQ(modes->FindItem(1000), nullptr);
    EXPECT_EQ(modes->GetMenuItemCount(), 3u);
}

}  // namespace
}  // namespace velmora::orvisto

namespace velmora::orvisto {
namespace {

ViewState DrawingScreen(bool grid)
{
    ViewState state;
    state.mode = mode_drawing;
    state.connected = true;
    state.showGrid = grid;
    return state;
}

bool Dark(const wxImage& image, wxPoint at)
{
    return image.GetRed(at.x, at.y) < 128 || image.GetGreen(at.x, at.y) < 128 ||
           image.GetBlue(at.x, at.y) < 128;
}

// One finger from `from` to `to`, screen positions.
void Swipe(wxWindow& window, wxRealPoint from, wxRealPoint to)
{
    testing::SendTouch(window, GDK_TOUCH_BEGIN, 7, from);
    testing::SendTouch(window, GDK_TOUCH_UPDATE, 7, (from + to) / 2);
    testing::SendTouch(window, GDK_TOUCH_UPDATE, 7, to);
    testing::SendTouch(window, GDK_TOUCH_END, 7, to);
}

TEST(Screens, DrawingKeepsItsStrokesUntilClearAndTheGridLiesOverThem)
{
    FrameDriver driver;
    const sim::frame_description frame = sim::demo_frame();
    auto device = driver.Plug(frame);
    ASSERT_TRUE(RunEventsUntil([&] { return ShowsConnected(driver, frame); }));
    driver.Command("Drawing");
    ASSERT_EQ(driver.CheckedMode(), "Drawing");

    const wxPoint onStroke(250, 700), onGrid(24, 300);
    Swipe(driver.Window(), {100, 700}, {400, 700});
    EXPECT_TRUE(RunEventsUntil([&] { return Dark(driver.Grab(), onStroke); }));

    driver.Command("Sensor");
    driver.Command("Drawing");
    driver.Command("Show Grid(&G)");
    EXPECT_TRUE(RunEventsUntil([&] {
        const wxImage shown = driver.Grab();
        return Dark(shown, onStroke) && Dark(shown, onGrid);
    }));

    driver.Command("Clear(&C)");
    EXPECT_TRUE(RunEventsUntil([&] { return driver.Shows(DrawingScreen(true)); }));
    driver.Command("Show Grid(&G)");
    EXPECT_TRUE(RunEventsUntil([&] { return driver.Shows(DrawingScreen(false)); }));

    // Losing the controller keeps the mode: its screen returns with the controller.
    Swipe(driver.Window(), {100, 700}, {400, 700});
    const auto unplugged = std::chrono::steady_clock::now();
    device->unplug();
    EXPECT_TRUE(WaitForConnecting(driver, unplugged));
    device = driver.Plug(frame);
    EXPECT_TRUE(RunEventsUntil([&] { return Dark(driver.Grab(), onStroke); }));
    EXPECT_EQ(driver.CheckedMode(), "Drawing");
}

// The grid and clear keys belong to the drawing test, the shield key to the sensor screen:
// pressed in another mode they change nothing that mode shows later.
TEST(Screens, KeysOfAnotherModeChangeNothing)
{
    FrameDriver driver;
    const sim::frame_description frame = DemoWithDeadShieldLed();
    const ViewState shieldHidden = SensorScreen(frame, {{5, 50}, {20, 71}});
    driver.Plug(frame);
    ASSERT_TRUE(RunEventsUntil([&] { return driver.Shows(shieldHidden); }));
    driver.Command("Drawing");
    const wxPoint onStroke(250, 700);
    Swipe(driver.Window(), {100, 700}, {400, 700});
    ASSERT_TRUE(RunEventsUntil([&] { return Dark(driver.Grab(), onStroke); }));
    driver.Command("Show Shiled Sensor(&H)");

    driver.Command("Sensor");
    driver.Command("Show Grid(&G)");
    driver.Command("Clear(&C)");
    EXPECT_TRUE(RunEventsUntil([&] { return driver.Shows(shieldHidden); }))
        << "H of the drawing test changed the sensor screen";

    driver.Command("Drawing");
    ASSERT_EQ(driver.CheckedMode(), "Drawing");
    const wxPoint onGrid(24, 300);
    EXPECT_TRUE(RunEventsUntil([&] {
        const wxImage shown = driver.Grab();
        return Dark(shown, onStroke) && !Dark(shown, onGrid);
    })) << "G or C of the sensor screen reached the drawing test";
}

}  // namespace
}  // namespace velmora::orvisto
