// Writes a picture of each screen, as the program shows it with virtual frames, into the
// folder named by ORVISTO_SCREENSHOTS: the pictures of the README. Run by
// `make screenshots`, not by the tests.
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include "app/translation.h"
#include "sim/presets.h"
#include "tests/app/frame_driver.h"
#include "tests/app/gtk_touch_events.h"
#include "tests/views/wx_test_main.h"

namespace velmora::orvisto {
namespace {

using testing::FrameDriver;
using testing::RunEventsUntil;

class Screenshots : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* folder = std::getenv("ORVISTO_SCREENSHOTS");
        ASSERT_NE(folder, nullptr) << "set ORVISTO_SCREENSHOTS to the folder to write";
        m_folder = folder;
        wxInitAllImageHandlers();
    }

    void Save(const FrameDriver& driver, const wxString& name)
    {
        const wxString path = wxFileName(m_folder, name + ".png").GetFullPath();
        EXPECT_TRUE(driver.Grab().SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
    }

    // Lets the screen settle: the worker connects and analyses, the frame repaints.
    static void Settle(std::chrono::milliseconds time = std::chrono::milliseconds(2500))
    {
        RunEventsUntil([] { return false; }, time);
    }

    wxString m_folder;
};

// A listed frame that the user may not open: the line below the count says so.
TEST_F(Screenshots, Connecting)
{
    FrameDriver driver;
    driver.Devices().add_unopenable({"/dev/hidraw3", EACCES, 0x1209, 0x0001, 0xFF00});
    Settle(std::chrono::milliseconds(3200));
    Save(driver, "connecting");
}

TEST_F(Screenshots, SensorDiagnosis)
{
    sim::frame_description turned = sim::demo_frame();
    turned.layout = 2;
    for (const auto& [frame, name] :
         {std::pair{sim::demo_frame(), "sensor"}, std::pair{turned, "sensor-orientation-2"}}) {
        FrameDriver driver;
        driver.Plug(frame);
        Settle();
        Save(driver, name);
    }
}

TEST_F(Screenshots, FpsTest)
{
    FrameDriver driver;
    driver.Plug(sim::demo_frame());
    Settle();
    driver.Command("FPS Test");
    Settle();
    Save(driver, "fps");
}

// A few fingers' lines in the palette's colours, with the grid over them.
TEST_F(Screenshots, DrawingTest)
{
    FrameDriver driver;
    driver.Plug(sim::demo_frame());
    Settle();
    driver.Command("Drawing");
    for (unsigned finger = 1; finger <= 7; ++finger) {
        const double y = 560 + 55.0 * finger;
        testing::SendTouch(driver.Window(), GDK_TOUCH_BEGIN, finger, {200, y});
        for (int step = 1; step <= 24; ++step)
            testing::SendTouch(driver.Window(), GDK_TOUCH_UPDATE, finger,
                               {200 + 60.0 * step, y - 120 * std::sin(step / 3.0 + finger)});
        testing::SendTouch(driver.Window(), GDK_TOUCH_END, finger, {1640, y});
    }
    driver.Command("Show Grid(&G)");
    Settle(std::chrono::milliseconds(500));
    Save(driver, "drawing");
}

// The start screen in the language of the environment (LC_ALL), run once per language by
// `make screenshots`.
TEST_F(Screenshots, Translated)
{
    wxLocale locale;
    LoadTranslation(locale);
    FrameDriver driver;
    driver.Plug(sim::demo_frame());
    Settle();
    const char* language = std::getenv("LC_ALL");
    ASSERT_NE(language, nullptr) << "set LC_ALL to the language to show";
    Save(driver, "sensor-" + wxString(language).BeforeFirst('.'));
}

}  // namespace
}  // namespace velmora::orvisto
