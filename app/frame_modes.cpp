#include "app/frame.h"

#include "worker/mode.h"

namespace velmora::orvisto {

namespace {

constexpr std::int32_t modeCount = 8;
constexpr std::uint32_t drawingProtocolLevel = 60;

}  // namespace

bool Frame::SetMode(std::int32_t mode)
{
    if (mode == m_mode)
        return false;
    if (mode != mode_sensor && mode != mode_fps_test && mode != mode_drawing)
        return false;
    if (mode == mode_drawing && !DrawingAllowed())
        return false;
    m_mode = mode;
    if (m_worker)
        m_worker->set_mode(mode);
    return true;
}

// Sensor and FPS Test are accepted whenever they are not current, so the walk ends.
void Frame::NextMode()
{
    std::int32_t next = (m_mode + 1) % modeCount;
    while (!SetMode(next))
        next = (next + 1) % modeCount;
}

void Frame::SelectMode(std::int32_t mode)
{
    if (mode != m_mode)
        SetMode(mode);
    Refresh(true);
}

void Frame::CheckModeItem(wxUpdateUIEvent& event, std::int32_t mode) const
{
    event.Check(m_mode == mode);
}

bool Frame::DrawingAllowed() const
{
    DeviceInfo info{};
    return m_worker && m_worker->get_device_info(info) &&
           info.protocol_level >= drawingProtocolLevel;
}

void Frame::OnKeyUp(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_ESCAPE:
        Close();
        break;
    case WXK_SPACE:
        NextMode();
        Refresh(false);
        break;
    default:
        event.Skip();
    }
}

// The window is mapped anew on either change and, without a window manager, loses the
// focus and with it every key.
void Frame::OnEnterFullscreen(wxCommandEvent&)
{
    if (!IsFullScreen()) {
        GoFullScreen();
    } else {
        ShowFullScreen(false, wxFULLSCREEN_ALL);
        if (!IsMaximized())
            Maximize();
    }
    SetFocus();
}

void Frame::OnUpdateEnterFullscreen(wxUpdateUIEvent& event)
{
    event.Skip();
}

// The frame's own accelerator table fires an option's letter even while its menu item is
// disabled: each option acts only in the mode that enables it.
void Frame::OnOppositePhase(wxCommandEvent&)
{
    if (m_mode != mode_line_test)
        return;
    m_oppositePhase = !m_oppositePhase;
    Refresh(false);
}

void Frame::OnUpdateOppositePhase(wxUpdateUIEvent& event)
{
    event.Check(m_oppositePhase);
    event.Enable(m_mode == mode_line_test);
}

void Frame::OnShowGrid(wxCommandEvent&)
{
    if (m_mode != mode_drawing)
        return;
    m_showGrid = !m_showGrid;
    Refresh(false);
}

void Frame::OnUpdateShowGrid(wxUpdateUIEvent& event)
{
    event.Check(m_showGrid);
    event.Enable(m_mode == mode_drawing);
}

void Frame::OnShowShieldSensor(wxCommandEvent&)
{
    if (m_mode != mode_sensor)
        return;
    m_hideShield = !m_hideShield;
    Refresh(false);
}

void Frame::OnUpdateShowShieldSensor(wxUpdateUIEvent& event)
{
    event.Check(m_hideShield);
    event.Enable(m_mode == mode_sensor);
}

void Frame::OnModeSensor(wxCommandEvent&)
{
    SelectMode(mode_sensor);
}

void Frame::OnUpdateModeSensor(wxUpdateUIEvent& event)
{
    CheckModeItem(event, mode_sensor);
}

void Frame::OnModeDrawing(wxCommandEvent&)
{
    SelectMode(mode_drawing);
}

void Frame::OnUpdateModeDrawing(wxUpdateUIEvent& event)
{
    event.Enable(DrawingAllowed());
    CheckModeItem(event, mode_drawing);
}

void Frame::OnModeFpsTest(wxCommandEvent&)
{
    SelectMode(mode_fps_test);
}

void Frame::OnUpdateModeFpsTest(wxUpdateUIEvent& event)
{
    CheckModeItem(event, mode_fps_test);
}

void Frame::OnModeLineTest(wxCommandEvent&)
{
    SelectMode(mode_line_test);
}

// The toolkit is walking the menu's items while it asks: take the item out once it is done.
void Frame::OnUpdateModeLineTest(wxUpdateUIEvent&)
{
    if (!m_menuMode->FindItem(ID_LINE_TEST))
        return;
    CallAfter([this] {
        if (m_menuMode->FindItem(ID_LINE_TEST))
            m_menuMode->Destroy(ID_LINE_TEST);
    });
}

void Frame::OnClear(wxCommandEvent&)
{
    if (m_mode != mode_drawing)
        return;
    m_surface.Recreate(OwnDisplay());
    Refresh(false);
}

void Frame::OnUpdateClear(wxUpdateUIEvent& event)
{
    event.Enable(m_mode == mode_drawing);
}

}  // namespace velmora::orvisto
