#include "app/frame.h"

#include <algorithm>
#include <utility>

#include <wx/dcclient.h>
#include <wx/display.h>

#include "app/screen_paint.h"
#ifdef __WXGTK__
#include "app/linux/full_screen.h"
#endif
#include "views/draw_view.h"
#include "views/elements.h"
#include "worker/clock.h"
#include "worker/controller_table.h"
#include "worker/mode.h"

namespace velmora::orvisto {

Frame::Frame(const wxString& title, std::optional<unsigned> monitor)
    : FrameT(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(-1, -1),
             wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL),
      m_monitor(monitor),
      m_mode(mode_sensor),
      m_pacing(now_ticks())
{
    RegisterForTouch();
    m_worker = std::make_unique<worker>(locate_controller_table(controller_table_candidates()));
    SetBackgroundColour(wxColour(255, 255, 255, 255));
    // Each paint covers the whole window, so the toolkit need not erase it first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    GoFullScreen();
    m_surface.Create(OwnDisplay());
    Bind(wxEVT_SIZE, &Frame::OnSize, this);
    Bind(wxEVT_DPI_CHANGED, &Frame::OnDpiChanged, this);
}

// The toolkit makes a window full screen on the display it is on, so it goes to its
// display's origin first.
void Frame::GoFullScreen()
{
    const wxRect area = OwnDisplay().GetGeometry();
    Move(area.GetTopLeft());
    ShowFullScreen(true, wxFULLSCREEN_ALL);
#ifdef __WXGTK__
    KeepToDisplay(*this, area, m_monitor);
#endif
}

// The one the user chose, or the one the window is on.
wxDisplay Frame::OwnDisplay() const
{
    return m_monitor ? wxDisplay(*m_monitor) : wxDisplay(this);
}

// A window moved to a larger display gets a surface of that display's size, so that no
// stroke falls beyond it.
void Frame::OnSize(wxSizeEvent& event)
{
    const wxSize client = GetClientSize();
    const wxSize surface = m_surface.GetSize();
    if (client.x > surface.x || client.y > surface.y)
        m_surface.Recreate(OwnDisplay());
    event.Skip();
}

// The toolkit proposes a rectangle scaled for a window with a title bar; full screen, the
// window covers its display, in the display's own pixels, again.
void Frame::OnDpiChanged(wxDPIChangedEvent& event)
{
    if (IsFullScreen())
        SetSize(OwnDisplay().GetGeometry());
    else
        event.Skip();
}

void Frame::OnClose(wxCloseEvent& event)
{
    m_timer.Stop();
    m_worker.reset();
    event.Skip();
}

void Frame::OnPaint(wxPaintEvent&)
{
    wxPaintDC screen(this);
    m_touchedArea = wxRect();
    if (GetUpdateRegion().Contains(TouchCountBand(screen.GetSize().x)) == wxInRegion)
        m_paintedTouchCount = m_touchCount;
    PaintWhole(screen, GetUpdateRegion().GetBox(), [this](wxDC& dc) { DrawView(dc); });
}

void Frame::OnTimer(wxTimerEvent&)
{
    if (!IsShown())
        return;
    const bool connected = Connected();
    if (m_pacing.Tick(now_ticks(), connected, m_mode))
        Refresh(false);
    if (connected && m_mode == mode_sensor)
        PullSensorSnapshot();
}

void Frame::PullSensorSnapshot()
{
    m_worker->get_bad_sensors(m_pulledSensors);
    if (m_hideShield)
        DropShieldSensors(m_pulledSensors);
    if (m_pulledSensors != m_badSensors) {
        std::swap(m_badSensors, m_pulledSensors);
        Refresh(false);
    }
}

void Frame::DropShieldSensors(sensor_lists& sensors) const
{
    const auto drop = [this](std::vector<std::uint32_t>& indices, bool axis) {
        indices.erase(std::remove_if(indices.begin(), indices.end(),
                                     [&](std::uint32_t index) {
                                         return m_worker->is_shield_sensor(axis, index);
                                     }),
                      indices.end());
    };
    drop(sensors.senders, true);
    drop(sensors.receivers, false);
}

void Frame::DrawView(wxDC& dc) const
{
    ViewState state;
    state.mode = m_mode;
    state.connected = Connected();
    state.connectStart = m_pacing.ConnectStart();
    state.now = now_ticks();
    if (state.connected) {
        state.framesPerSecond = m_worker->frames_per_second();
        if (m_mode == mode_sensor)
            state.sensor = SensorView();
    } else if (m_worker) {
        state.search = m_worker->get_search_state();
    }
    state.surface = m_surface.GetDC();
    state.showGrid = m_showGrid;
    state.touchCount = m_touchCount;
    PaintView(dc, state);
}

SensorViewState Frame::SensorView() const
{
    SensorViewState view;
    view.lists = m_badSensors;
    view.haveInfo =
        m_worker->get_device_info(view.info) && m_worker->get_orientation(view.orientation);
    view.hideShield = m_hideShield;
    const worker* scanner = m_worker.get();
    view.isShield = [scanner](bool axis, std::uint32_t index) {
        return scanner->is_shield_sensor(axis, index);
    };
    return view;
}

bool Frame::Connected() const
{
    return m_worker && m_worker->connected();
}

}  // namespace velmora::orvisto
