// The time from a scan frame that shows a newly dead LED to the diagnosis screen showing
// it, as the user sees it: the program's main window with a virtual frame whose sender
// dies and recovers by turns, the frame's arrival taken where the worker's reads take it,
// and the screen's pixels read through a connection of our own.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "app/frame.h"
#include "bench/app/latency_run.h"
#include "hid/enumerate.h"
#include "sim/answers.h"
#include "sim/device.h"
#include "sim/framing.h"
#include "sim/presets.h"

namespace velmora::orvisto {
namespace {

using clock = std::chrono::steady_clock;

constexpr int framesPerState = 10;  // at 100 a second: the LED is dead a tenth of a second
constexpr int events = 200;
constexpr std::uint8_t scanFrameEvent = 10;

// When each scan frame that kills the LED, and each that revives it, was whole at the host.
class Arrivals {
public:
    void Frame(clock::time_point at)
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        const auto phase = m_frames++ % (2 * framesPerState);
        if (phase == framesPerState)
            m_deaths.push_back(at);
        else if (phase == 0)
            m_lastRevival = at;
    }

    std::vector<clock::time_point> Deaths() const
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        return m_deaths;
    }

    // True while the LED has been alive for a while: what the screen shows is then the
    // frame with the sender alive.
    bool SettledAlive(clock::time_point now) const
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        return m_frames > 0 && m_frames % (2 * framesPerState) < framesPerState &&
               now - m_lastRevival > std::chrono::milliseconds(50) &&
               now - m_lastRevival < std::chrono::milliseconds(80);
    }

private:
    mutable std::mutex m_lock;
    std::uint64_t m_frames = 0;
    std::vector<clock::time_point> m_deaths;
    clock::time_point m_lastRevival;
};

// The virtual frame's device, noting when the last report of a scan frame is read.
class TimedDevice : public sim::device {
public:
    TimedDevice(std::shared_ptr<sim::touch_frame> frame, Arrivals& arrivals)
        : sim::device(std::move(frame)),
          m_arrivals(arrivals)
    {
    }

    bool read(HID::bytes& report) override
    {
        if (!sim::device::read(report))
            return false;
        const bool lastFragment = report.size() > 2 && ((report[2] >> 4) + 1) == (report[2] & 0xF);
        if (report[1] == scanFrameEvent && lastFragment)
            m_arrivals.Frame(clock::now());
        return true;
    }

private:
    Arrivals& m_arrivals;
};

class TimedSource : public HID::device_source {
public:
    TimedSource(std::shared_ptr<sim::touch_frame> frame, Arrivals& arrivals)
        : m_frame(std::move(frame)),
          m_arrivals(arrivals)
    {
    }

    HID::device_list devices() override
    {
        HID::device_list list;
        list.push_back(std::make_unique<TimedDevice>(m_frame, m_arrivals));
        return list;
    }

private:
    std::shared_ptr<sim::touch_frame> m_frame;
    Arrivals& m_arrivals;
};

// The demo frame whose sender 15 is dead in every other run of framesPerState frames.
std::shared_ptr<sim::touch_frame> DyingFrame()
{
    const sim::frame_description alive = sim::demo_frame();
    sim::frame_description dead = alive;
    dead.dead_senders.insert(15);
    sim::controller_answers answers = sim::model_answers(alive);
    answers.scans.contents.push_back(sim::model_answers(dead).scans.contents.front());
    answers.scans.order.assign(framesPerState, 0);
    answers.scans.order.resize(2 * framesPerState, 1);
    return std::make_shared<sim::touch_frame>(alive, std::move(answers));
}

// The diagnosis screen's counts and lists, read from the screen.
class ScreenArea {
public:
    ScreenArea() : m_display(XOpenDisplay(nullptr)) {}
    ~ScreenArea() { XCloseDisplay(m_display); }
    ScreenArea(const ScreenArea&) = delete;
    ScreenArea& operator=(const ScreenArea&) = delete;

    std::vector<char> Read() const
    {
        XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), 500, 480, 700, 180,
                                  AllPlanes, ZPixmap);
        std::vector<char> pixels(
            image->data, image->data + static_cast<std::size_t>(image->bytes_per_line) * 180);
        XDestroyImage(image);
        return pixels;
    }

private:
    Display* m_display;
};

// Waits on its own connection for each death to show and the recovery after it.
std::vector<double> Watch(const Arrivals& arrivals, const std::atomic<bool>& stop)
{
    const ScreenArea screen;
    while (!arrivals.SettledAlive(clock::now()) && !stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::vector<char> alive = screen.Read();
    std::vector<double> latency;
    // Deaths before the screen was seen alive were shown and gone before the watch began.
    std::size_t next = arrivals.Deaths().size();
    while (latency.size() < static_cast<std::size_t>(events) && !stop) {
        const std::vector<char> shown = screen.Read();
        const auto seen = clock::now();
        const std::vector<clock::time_point> deaths = arrivals.Deaths();
        if (shown != alive && next < deaths.size()) {
            latency.push_back(
                std::chrono::duration<double, std::milli>(seen - deaths[next]).count());
            next = deaths.size();
            const auto until = seen + std::chrono::seconds(2);
            while (screen.Read() != alive && clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return latency;
}

int Measure()
{
    Arrivals arrivals;
    auto frame = DyingFrame();
    TimedSource source(frame, arrivals);
    HID::device_source* previous = HID::use_device_source(&source);
    Frame* window = ShowMainWindow();
    const bool scanning = window && RunUntil([&] { return arrivals.Deaths().size() >= 3; });
    int status = 1;
    if (scanning) {
        std::atomic<bool> stop{false};
        std::atomic<bool> watched{false};
        std::vector<double> latency;
        std::thread watcher([&] {
            latency = Watch(arrivals, stop);
            watched = true;
        });
        const auto deadline = clock::now() + std::chrono::seconds(120);
        RunMainLoopUntil([&] { return watched.load() || clock::now() > deadline; });
        stop = true;
        watcher.join();
        status = PrintLatency("dead LED to screen", "a sender dies every 0.2 s", latency, events);
    } else {
        std::fprintf(stderr, "diagnosis_latency: the frame never scanned\n");
    }
    if (window)
        window->Close(true);
    RunUntil([] { return wxTopLevelWindows.IsEmpty(); });
    HID::use_device_source(previous);
    return status;
}

}  // namespace
}  // namespace velmora::orvisto

int main(int argc, char** argv)
{
    return velmora::orvisto::RunLatencyBenchmark(argc, argv, velmora::orvisto::Measure);
}
