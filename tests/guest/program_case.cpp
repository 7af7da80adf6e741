// Runs in the guest beside a real X server (tests/guest/program_test): the program as it
// ships finds a virtual frame behind the kernel's hidraw node, among HID devices that are
// not its controllers, shows the frame's dead LEDs with the pixels that the in-process frame
// of the same model gives, and follows an unplug and a replug.
//
// ORVISTO_PROGRAM names the program; ORVISTO_SCREENSHOT, when set, the PNG file that the
// diagnosis screen is saved to.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/image.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "sim/linux/uhid_frame.h"
#include "sim/presets.h"
#include "tests/app/screen_pictures.h"
#include "tests/guest/x_screen.h"
#include "tests/support/eventually.h"
#include "worker/discovery.h"

namespace {

using namespace std::chrono_literals;
using namespace velmora::orvisto;
using namespace velmora::orvisto::testing;
using clock_type = std::chrono::steady_clock;

constexpr device_ids other_vendor{0x04D8, 0x0C02};  // no kernel driver claims these ids

// The program copied into a folder of the guest's own with a controller table beside it
// that lists the virtual frame, started with this process's environment (DISPLAY); ended by
// SIGTERM, as a session ends it.
class program {
public:
    explicit program(const std::filesystem::path& built)
    {
        const auto folder = std::filesystem::temp_directory_path() / "orvisto-program";
        std::filesystem::create_directories(folder);
        const auto copy = folder / "orvisto";
        std::filesystem::copy_file(built, copy, std::filesystem::copy_options::overwrite_existing);
        std::ofstream(folder / "controllers.txt") << "0x1209 0x0001 Virtual touch frame\n";
        const std::string path = copy.string();
        char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0)
            pid = -1;
    }
    ~program()
    {
        if (pid > 0 && !ended) {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    bool started() const { return pid > 0; }

    // Whether one of its open files is `path`.
    bool holds(const std::filesystem::path& path) const
    {
        std::error_code error;
        for (const auto& fd :
             std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
            if (std::filesystem::read_symlink(fd.path(), error) == path)
                return true;
        return false;
    }

    // The exit status after SIGTERM; none when it had not ended 10 s later.
    std::optional<int> terminate()
    {
        ::kill(pid, SIGTERM);
        int status = 0;
        const bool gone =
            orvisto_test::eventually([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10s);
        if (!gone)
            return std::nullopt;
        ended = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t pid = -1;
    bool ended = false;
};

// What the screen shows of `window`, and what the views paint for states on it.
struct screen {
    wxRect window;
    wxSize visible;

    wxImage grab() const { return GrabScreen(wxRect(window.GetPosition(), visible)); }
    wxImage painted(const ViewState& state) const
    {
        return PaintedScreen(state, window.GetSize(), visible);
    }
};

std::optional<screen> screen_of(const wxRect& window)
{
    const std::optional<wxSize> size = guest::screen_size();
    if (!size)
        return std::nullopt;
    return screen{window, wxSize(std::min(window.width, size->x - window.x),
                                 std::min(window.height, size->y - window.y))};
}

std::chrono::milliseconds since(clock_type::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock_type::now() - start);
}

// Looks at the screen until `shows` holds for what it shows and the time since the first
// look; that time as the look ended (an upper bound), or none after `limit`. For `interval`
// between looks the emulated machine's two processors are left to the program.
std::optional<std::chrono::milliseconds> time_until_shown(
    const screen& on, const std::function<bool(const wxImage&, std::chrono::milliseconds)>& shows,
    std::chrono::seconds limit, std::chrono::milliseconds interval = 100ms)
{
    const auto start = clock_type::now();
    for (;;) {
        const wxImage shown = on.grab();
        const auto elapsed = since(start);
        if (shows(shown, elapsed))
            return elapsed;
        if (elapsed > limit)
            return std::nullopt;
        std::this_thread::sleep_for(interval);
    }
}

std::optional<std::chrono::milliseconds> time_until_shown(
    const screen& on, const wxImage& picture, std::chrono::seconds limit,
    std::chrono::milliseconds interval = 100ms)
{
    return time_until_shown(
        on,
        [&](const wxImage& shown, std::chrono::milliseconds) { return SameImage(shown, picture); },
        limit, interval);
}

// The connecting screen after an unplug, before or after the first search, which finds
// only the other vendor's device on the vendor page. Its seconds count from the unplug: a
// look compares with each second reached by then, painted as they are first needed (the
// first ones ahead, so that the looks of a quick change stay quick).
class connecting_screens {
public:
    explicit connecting_screens(const screen& on) : on(on) { paint_to(2); }

    bool shown(const wxImage& shown, std::chrono::milliseconds elapsed)
    {
        paint_to(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count() + 1);
        return std::any_of(pictures.begin(), pictures.end(),
                           [&](const wxImage& picture) { return SameImage(shown, picture); });
    }

private:
    void paint_to(std::int64_t second)
    {
        for (; seconds <= second; ++seconds)
            for (const search_state& search : {search_state{}, NoListedDevice({other_vendor})})
                pictures.push_back(on.painted(ConnectingScreen(seconds, search)));
    }

    const screen& on;
    std::int64_t seconds = 0;
    std::vector<wxImage> pictures;
};

std::unique_ptr<sim::uhid_device> foreign_device(const char* name, device_ids ids,
                                                 std::uint16_t usage_page)
{
    return std::make_unique<sim::uhid_device>(
        sim::uhid_identity{name, ids.vendor_id, ids.product_id,
                           sim::vendor_report_descriptor(usage_page)},
        [](const HID::bytes&) {});
}

std::unique_ptr<sim::uhid_frame> plug(const sim::frame_description& model)
{
    return std::make_unique<sim::uhid_frame>(std::make_shared<sim::touch_frame>(model));
}

TEST(real_program, finds_the_frame_follows_unplug_and_replug_and_leaves_other_devices_alone)
{
    const char* built = std::getenv("ORVISTO_PROGRAM");
    ASSERT_NE(built, nullptr) << "set ORVISTO_PROGRAM to the program to run";
    const sim::frame_description model = sim::demo_frame();
    const auto vendor = foreign_device("other vendor", other_vendor, 0xFF00);
    const auto page = foreign_device("other page", {model.vendor_id, model.product_id}, 0xF1D0);
    auto frame = plug(model);
    std::vector<std::string> nodes;
    ASSERT_TRUE(orvisto_test::eventually([&] {
        nodes = find_controller_paths({{model.vendor_id, model.product_id, ""}});
        return !nodes.empty();
    })) << "the frame's hidraw node did not appear";

    const auto start = clock_type::now();
    program orvisto(built);
    ASSERT_TRUE(orvisto.started());
    std::optional<wxRect> window;
    ASSERT_TRUE(orvisto_test::eventually(
        [&] { return (window = guest::full_screen_window()).has_value(); }, 60s, 200ms))
        << "no full-screen window";
    const std::optional<screen> shown = screen_of(*window);
    ASSERT_TRUE(shown);

    std::cout << "start to the full-screen window: " << since(start).count() << " ms\n";
    const wxImage diagnosis = shown->painted(SensorScreen(model, {{5, 50}, {20, 71}}));
    const auto found = time_until_shown(*shown, diagnosis, 90s, 250ms);
    ASSERT_TRUE(found) << "the diagnosis screen never showed the frame's dead LEDs";
    std::cout << "start to the diagnosis screen: " << since(start).count() << " ms\n";
    EXPECT_TRUE(orvisto.holds(nodes.front())) << "the program does not hold " << nodes.front();
    if (const char* file = std::getenv("ORVISTO_SCREENSHOT")) {
        wxImage::AddHandler(new wxPNGHandler);
        EXPECT_TRUE(shown->grab().SaveFile(file, wxBITMAP_TYPE_PNG)) << file;
    }

    connecting_screens connecting(*shown);
    frame->frame().unplug();
    const auto gone = time_until_shown(
        *shown,
        [&](const wxImage& seen, std::chrono::milliseconds elapsed) {
            return connecting.shown(seen, elapsed);
        },
        30s);
    ASSERT_TRUE(gone) << "no connecting screen within 30 s of the unplug";
    std::cout << "unplug to the connecting screen: " << gone->count() << " ms\n";

    frame = plug(model);
    const auto back = time_until_shown(*shown, diagnosis, 90s);
    EXPECT_TRUE(back) << "the diagnosis screen did not come back after the replug";
    if (back)
        std::cout << "replug to the diagnosis screen: " << back->count() << " ms\n";

    EXPECT_GT(frame->opens(), 0);
    EXPECT_EQ(vendor->opens(), 0) << "the other vendor's device was opened";
    EXPECT_EQ(page->opens(), 0) << "the device on another usage page was opened";
    EXPECT_EQ(orvisto.terminate(), std::optional<int>(0));
}

}  // namespace
