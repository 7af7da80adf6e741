#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <sys/socket.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "app/screen_paint.h"
#include "sim/frame_description.h"
#include "sim/source.h"
#include "views/draw_view.h"
#include "worker/clock.h"
#include "worker/mode.h"
#include "worker/worker.h"

// One repaint of each screen as the main frame makes it, side by side, inside a real
// paint event. Each paint is timed until the display server has shown it; CPU is this
// thread's, server_ms the display server's, per paint.
namespace velmora::orvisto {
namespace {

const wxSize screenSize(1920, 1080);

class PaintWindow : public wxFrame {
public:
    PaintWindow() : wxFrame(nullptr, wxID_ANY, "paint bench")
    {
        SetBackgroundColour(*wxWHITE);
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &PaintWindow::OnPaint, this);
        ShowFullScreen(true, wxFULLSCREEN_ALL);
    }

    // Paints `state` now; true when exactly one paint happened.
    bool PaintNow(const ViewState& state)
    {
        const int before = m_paints;
        m_state = &state;
        Refresh(false);
        Update();
        gdk_display_sync(gdk_display_get_default());
        m_state = nullptr;
        return m_paints == before + 1;
    }

private:
    void OnPaint(wxPaintEvent&)
    {
        wxPaintDC screen(this);
        if (!m_state)
            return;
        ++m_paints;
        PaintWhole(screen, GetUpdateRegion().GetBox(),
                   [this](wxDC& dc) { PaintView(dc, *m_state); });
    }

    const ViewState* m_state = nullptr;
    int m_paints = 0;
};

// The display server's CPU time so far, found through its end of our connection; the
// machine is shared, so the work per paint says more than the time it took.
double ServerCpuSeconds()
{
    const int connection =
        ConnectionNumber(gdk_x11_display_get_xdisplay(gdk_display_get_default()));
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        return 0;
    std::ifstream stat("/proc/" + std::to_string(peer.pid) + "/stat");
    const std::string line(std::istreambuf_iterator<char>(stat), {});
    const auto fields = line.rfind(')');
    if (fields == std::string::npos)
        return 0;
    std::istringstream after(line.substr(fields + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i)
        after >> skip;
    unsigned long long user = 0, system = 0;
    after >> user >> system;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The first paint of a screen loads its fonts and the server's buffers: not timed.
void PaintScreen(benchmark::State& bench, PaintWindow* window, const ViewState& state)
{
    window->PaintNow(state);
    const double serverBefore = ServerCpuSeconds();
    for (auto _ : bench) {
        if (!window->PaintNow(state)) {
            bench.SkipWithError("the window did not paint exactly once");
            break;
        }
    }
    bench.counters["server_ms"] = benchmark::Counter((ServerCpuSeconds() - serverBefore) * 1e3,
                                                     benchmark::Counter::kAvgIterations);
}

// The demo frame's diagnosis as the main frame keeps it: the worker's lists without the
// shielded LEDs, the controller's description and its shielding, taken once so that no
// worker runs beside the figures.
SensorViewState DemoDiagnosis()
{
    sim::scoped_source source;
    source.get().add(sim::demo_frame());
    worker scanner({{0x1209, 0x0001, "virtual frame"}});
    scanner.set_mode(mode_sensor);
    SensorViewState view;
    while (view.lists.senders.empty() || view.lists.receivers.empty() ||
           !scanner.get_device_info(view.info) || !scanner.get_orientation(view.orientation)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        view.lists = scanner.get_bad_sensors();
    }
    view.haveInfo = true;

    std::vector<bool> shielded(std::size_t{view.info.x_count} + view.info.y_count);
    for (std::uint32_t i = 0; i < shielded.size(); ++i)
        shielded[i] = scanner.is_shield_sensor(true, i);
    const auto isShield = [shielded](bool, std::uint32_t i) {
        return i < shielded.size() && shielded[i];
    };
    for (auto* indices : {&view.lists.senders, &view.lists.receivers})
        indices->erase(std::remove_if(indices->begin(), indices->end(),
                                      [&](std::uint32_t i) { return isShield(true, i); }),
                       indices->end());
    view.isShield = isShield;
    return view;
}

ViewState Connected(std::int32_t mode)
{
    ViewState state;
    state.mode = mode;
    state.connected = true;
    state.now = now_ticks();
    return state;
}

void RegisterScreens(PaintWindow* window, wxDC& surface)
{
    ViewState connecting;
    connecting.now = now_ticks();
    connecting.connectStart = connecting.now - 7 * ticks_per_second;

    ViewState sensor = Connected(mode_sensor);
    sensor.sensor = DemoDiagnosis();

    ViewState fps = Connected(mode_fps_test);
    fps.framesPerSecond = 100;

    ViewState drawing = Connected(mode_drawing);
    drawing.surface = &surface;
    drawing.touchCount = 12;
    ViewState grid = drawing;
    grid.showGrid = true;

    const std::pair<const char*, ViewState> screens[] = {
        {"paint/connecting", connecting}, {"paint/sensor", sensor},     {"paint/fps", fps},
        {"paint/drawing", drawing},       {"paint/drawing+grid", grid},
    };
    for (const auto& [name, state] : screens)
        benchmark::RegisterBenchmark(name, PaintScreen, window, state)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(1.0)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
}

}  // namespace
}  // namespace velmora::orvisto

int main(int argc, char** argv)
{
    using namespace velmora::orvisto;
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
        return 1;
    {
        auto* window = new PaintWindow;
        while (!window->IsShownOnScreen() || window->GetClientSize().x < screenSize.x)
            wxYield();

        // What the touches drew: a full-size surface with one stroke on it.
        wxBitmap strokes(screenSize.x, screenSize.y);
        wxMemoryDC surface(strokes);
        surface.SetBackground(*wxWHITE_BRUSH);
        surface.Clear();
        surface.DrawLine(100, 100, 1800, 1000);

        RegisterScreens(window, surface);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        window->Destroy();
    }
    wxEntryCleanup();
    return 0;
}
