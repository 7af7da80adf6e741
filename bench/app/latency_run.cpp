/*
 * Runs a latency measurement inside a wxWidgets session that it starts and shuts down itself. The
 * measurement gets its window from ShowMainWindow, keeps events flowing with RunUntil or
 * RunMainLoopUntil, and turns its samples into an exit status with PrintLatency.
 */
#include "bench/app/latency_run.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include <glib.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include "app/frame.h"

namespace velmora::orvisto {

namespace {

// The nearest-rank percentile.
double Percentile(const std::vector<double>& sorted, double share)
{
    // Adding 0.999 before truncating rounds up: for 200 samples a share of 0.99 gives 198.999, so
    // rank 198 at index 197. The list must not be empty.
    const auto rank = static_cast<std::size_t>(share * static_cast<double>(sorted.size()) + 0.999);
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

bool RunUntil(const std::function<bool()>& done, std::chrono::steady_clock::duration limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // The deadline is looked at only after the condition fails, so one that already holds
        // succeeds whatever the limit.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void RunMainLoopUntil(const std::function<bool()>& done)
{
    wxGUIEventLoop loop;
    struct Check {
        wxGUIEventLoop& loop;
        const std::function<bool()>& done;
    } state{loop, done};
    // The timer runs the check inside the loop, so a condition set by another thread is noticed
    // without any window event.
    const guint source = g_timeout_add(
        10,
        [](gpointer data) -> gboolean {
            auto& check = *static_cast<Check*>(data);
            if (check.done())
                check.loop.Exit();
            return G_SOURCE_CONTINUE;
        },
        &state);
    loop.Run();
    // The callback keeps its timer alive even after asking the loop to exit. It must be removed
    // here, because it points at locals that end with this function.
    g_source_remove(source);
}

Frame* ShowMainWindow()
{
    auto* frame = new Frame("Orvisto");
    frame->Show();
    const wxSize screen = wxDisplay(0u).GetGeometry().GetSize();
    if (!RunUntil([&] { return frame->GetClientSize().x >= screen.x; }))
        return nullptr;
    return frame;
}

int PrintLatency(const char* what, const char* scenario, std::vector<double> latency, int expected)
{
    if (latency.empty()) {
        std::printf("%-18s %-38s no event reached the screen\n", what, scenario);
        return 1;
    }
    std::sort(latency.begin(), latency.end());
    std::printf("%-18s %-38s %5zu events  median %6.2f ms  p99 %6.2f ms  max %6.2f ms\n", what,
                scenario, latency.size(), Percentile(latency, 0.5), Percentile(latency, 0.99),
                latency.back());
    std::fflush(stdout);
    // Too few events fail the run, though their figures are still printed.
    return static_cast<int>(latency.size()) < expected ? 1 : 0;
}

int RunLatencyBenchmark(int argc, char** argv, const std::function<int()>& measure)
{
    // Has to come before any other Xlib call, as a measurement may use Xlib from a second thread.
    XInitThreads();
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
        return 1;
    const int status = measure();
    wxEntryCleanup();
    return status;
}

}  // namespace velmora::orvisto
