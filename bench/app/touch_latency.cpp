// The time from a touch record to its stroke on the screen, as the user sees it: the
// program's main window in the drawing test, touch events put into GDK's queue as the
// display server's would arrive, and the screen's pixels read through a connection of
// our own. One finger, then ten moving at once at a frame's 200 reports a second.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <wx/menu.h>

#include "app/frame.h"
#include "bench/app/latency_run.h"
#include "sim/presets.h"
#include "sim/source.h"

namespace velmora::orvisto {
namespace {

using clock = std::chrono::steady_clock;

// Fingers move straight down, `step` pixels a move, from `top`; a move has reached the
// screen once the pixel above its end point is painted (a line leaves its end point out,
// and the pen's cap reaches a pixel or two beyond the previous one).
struct Scenario {
    const char* name;
    std::vector<int> columns;  // one finger each
    int moves;
    int step;
    clock::duration interval;
    int top;
};

void PutTouch(GtkWidget* widget, GdkEventType type, unsigned contact, int x, int y)
{
    GdkWindow* target = gtk_widget_get_window(widget);
    GdkEvent* event = gdk_event_new(type);
    GdkEventTouch& touch = event->touch;
    touch.window = GDK_WINDOW(g_object_ref(target));
    touch.time = GDK_CURRENT_TIME;
    touch.sequence = static_cast<GdkEventSequence*>(GUINT_TO_POINTER(contact));
    int originX = 0, originY = 0;
    gdk_window_get_origin(target, &originX, &originY);
    touch.x = x - originX;
    touch.y = y - originY;
    touch.x_root = x;
    touch.y_root = y;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(target));
    gdk_event_set_device(event, gdk_seat_get_pointer(seat));
    gdk_display_put_event(gdk_window_get_display(target), event);
    gdk_event_free(event);
}

// Runs one scenario in the program's own main loop; returns each move's latency in ms.
class Run {
public:
    Run(GtkWidget* widget, const Scenario& scenario, unsigned firstContact)
        : m_widget(widget),
          m_scenario(scenario),
          m_contact(firstContact),
          m_shown(scenario.columns.size(), 0),
          m_latency(scenario.columns.size())
    {
    }

    std::vector<double> Measure()
    {
        for (std::size_t f = 0; f < m_scenario.columns.size(); ++f)
            PutTouch(m_widget, GDK_TOUCH_BEGIN, m_contact + f, m_scenario.columns[f],
                     m_scenario.top);
        m_start = clock::now() + m_scenario.interval;
        std::thread watcher([this] { Watch(); });
        const guint source = g_timeout_add_full(G_PRIORITY_DEFAULT, 1, &Run::Inject, this, nullptr);
        RunMainLoopUntil([this] { return m_done.load(); });
        g_source_remove(source);
        watcher.join();
        for (std::size_t f = 0; f < m_scenario.columns.size(); ++f)
            PutTouch(m_widget, GDK_TOUCH_END, m_contact + f, m_scenario.columns[f],
                     m_scenario.top + m_scenario.moves * m_scenario.step);
        std::vector<double> all;
        for (const auto& finger : m_latency)
            all.insert(all.end(), finger.begin(), finger.end());
        return all;
    }

private:
    clock::time_point Due(int move) const { return m_start + m_scenario.interval * move; }

    // Every move that is due goes out; its latency counts from when it was due, so a late
    // main loop shows in the figures.
    static gboolean Inject(gpointer self)
    {
        auto& run = *static_cast<Run*>(self);
        while (run.m_sent < run.m_scenario.moves && run.Due(run.m_sent + 1) <= clock::now()) {
            ++run.m_sent;
            for (std::size_t f = 0; f < run.m_scenario.columns.size(); ++f)
                PutTouch(run.m_widget, GDK_TOUCH_UPDATE, run.m_contact + f,
                         run.m_scenario.columns[f],
                         run.m_scenario.top + run.m_sent * run.m_scenario.step);
        }
        return G_SOURCE_CONTINUE;
    }

    // On a display connection of its own: each finger's column, until every move showed.
    void Watch()
    {
        Display* display = XOpenDisplay(nullptr);
        const Window root = DefaultRootWindow(display);
        const int height = m_scenario.moves * m_scenario.step + 1;
        const auto deadline =
            clock::now() + std::chrono::seconds(30) + m_scenario.interval * m_scenario.moves;
        bool all = false;
        while (!all && clock::now() < deadline) {
            all = true;
            for (std::size_t f = 0; f < m_scenario.columns.size(); ++f) {
                if (m_shown[f] == m_scenario.moves)
                    continue;
                XImage* column = XGetImage(display, root, m_scenario.columns[f], m_scenario.top, 1,
                                           height, AllPlanes, ZPixmap);
                const auto seen = clock::now();
                int painted = 0;
                while (painted + 1 < height &&
                       (XGetPixel(column, 0, painted + 1) & 0xFFFFFF) != 0xFFFFFF)
                    ++painted;
                XDestroyImage(column);
                while (m_shown[f] < m_scenario.moves &&
                       (m_shown[f] + 1) * m_scenario.step - 1 <= painted) {
                    ++m_shown[f];
                    m_latency[f].push_back(
                        std::chrono::duration<double, std::milli>(seen - Due(m_shown[f])).count());
                }
                all = all && m_shown[f] == m_scenario.moves;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        XCloseDisplay(display);
        m_done = true;
    }

    GtkWidget* m_widget;
    const Scenario& m_scenario;
    unsigned m_contact;
    clock::time_point m_start;
    int m_sent = 0;
    std::vector<int> m_shown;
    std::vector<std::vector<double>> m_latency;
    std::atomic<bool> m_done{false};
};

bool EnterDrawing(Frame& frame, const sim::touch_frame& controller)
{
    int drawing = wxNOT_FOUND;
    const wxMenuBar& bar = *frame.GetMenuBar();
    for (size_t m = 0; m < bar.GetMenuCount(); ++m)
        for (const wxMenuItem* item : bar.GetMenu(m)->GetMenuItems())
            if (item->GetItemLabelText() == "Drawing")
                drawing = item->GetId();
    return RunUntil([&] {
        wxCommandEvent choose(wxEVT_MENU, drawing);
        frame.GetEventHandler()->ProcessEvent(choose);
        return controller.scan_mode() == 2;
    });
}

int Measure()
{
    sim::scoped_source frames;
    const auto controller = frames.get().add(sim::demo_frame());
    Frame* frame = ShowMainWindow();
    if (!frame || !EnterDrawing(*frame, *controller)) {
        std::fprintf(stderr, "touch_latency: the drawing test never came up\n");
        return 1;
    }
    RunUntil([] { return false; }, std::chrono::seconds(1));  // the first paints settle
    const Scenario scenarios[] = {
        {"one finger, a move every 10 ms", {100}, 250, 4, std::chrono::milliseconds(10), 40},
        {"ten fingers, 200 moves a second each",
         {200, 350, 500, 650, 800, 950, 1100, 1250, 1400, 1550},
         100,
         4,
         std::chrono::milliseconds(5),
         600},
    };
    unsigned contact = 1;
    int status = 0;
    for (const Scenario& scenario : scenarios) {
        Run run(frame->m_wxwindow, scenario, contact);
        contact += static_cast<unsigned>(scenario.columns.size());
        status |= PrintLatency("touch to stroke", scenario.name, run.Measure(),
                               scenario.moves * static_cast<int>(scenario.columns.size()));
    }
    frame->Close(true);
    RunUntil([] { return wxTopLevelWindows.IsEmpty(); });
    return status;
}

}  // namespace
}  // namespace velmora::orvisto

int main(int argc, char** argv)
{
    return velmora::orvisto::RunLatencyBenchmark(argc, argv, velmora::orvisto::Measure);
}
