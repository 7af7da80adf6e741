#include "app/frame_t.h"

#include <memory>
#include <vector>

#include <wx/accel.h>
#include <wx/intl.h>

namespace velmora::orvisto {

namespace {

constexpr int timerPeriodMs = 3;

// The accelerator text stays untranslated.
wxString ItemLabel(const wxString& translatedText, const char* accelerator)
{
    return translatedText + '\t' + accelerator;
}

}  // namespace

FrameT::FrameT(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
               const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style, "frame")
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);

    m_timer.SetOwner(this, wxID_ANY);
    m_timer.Start(timerPeriodMs, wxTIMER_CONTINUOUS);

    m_menubar = new wxMenuBar(0);

    m_menuView = new wxMenu();
    const wxMenuItem* enterFullscreen =
        m_menuView->Append(wxID_ANY, ItemLabel(_("Enter Fullscreen"), "Ctrl+Shift+F"));
    m_menuView->AppendSeparator();
    const wxMenuItem* oppositePhase =
        m_menuView->AppendCheckItem(wxID_ANY, ItemLabel(_("Opposite Phase(&R)"), "R"));
    wxMenuItem* showGrid =
        m_menuView->AppendCheckItem(wxID_ANY, ItemLabel(_("Show Grid(&G)"), "G"));
    showGrid->Check(true);
    wxMenuItem* showShield =
        m_menuView->AppendCheckItem(wxID_ANY, ItemLabel(_("Show Shiled Sensor(&H)"), "H"));
    showShield->Check(true);
    m_menubar->Append(m_menuView, _("View(&V)"));

    m_menuMode = new wxMenu();
    const wxMenuItem* sensor = m_menuMode->AppendRadioItem(wxID_ANY, ItemLabel(_("Sensor"), "S"));
    const wxMenuItem* drawing = m_menuMode->AppendRadioItem(wxID_ANY, ItemLabel(_("Drawing"), "D"));
    const wxMenuItem* fpsTest =
        m_menuMode->AppendRadioItem(wxID_ANY, ItemLabel(_("FPS Test"), "F"));
    const wxMenuItem* lineTest =
        m_menuMode->AppendRadioItem(ID_LINE_TEST, ItemLabel(_("Line Test"), "L"));
    m_menubar->Append(m_menuMode, _("Mode(&M)"));

    m_menuOperate = new wxMenu();
    const wxMenuItem* clear = m_menuOperate->Append(wxID_ANY, ItemLabel(_("Clear(&C)"), "C"));
    m_menubar->Append(m_menuOperate, _("Operate(&O)"));

    SetMenuBar(m_menubar);
    CarryAccelerators();
    Centre(wxBOTH);

    Bind(wxEVT_CLOSE_WINDOW, &FrameT::OnClose, this);
    Bind(wxEVT_KEY_UP, &FrameT::OnKeyUp, this);
    Bind(wxEVT_PAINT, &FrameT::OnPaint, this);
    Bind(wxEVT_TIMER, &FrameT::OnTimer, this);
    Bind(wxEVT_MENU, &FrameT::OnEnterFullscreen, this, enterFullscreen->GetId());
    Bind(wxEVT_UPDATE_UI, &FrameT::OnUpdateEnterFullscreen, this, enterFullscreen->GetId());
    Bind(wxEVT_MENU, &FrameT::OnOppositePhase, this, oppositePhase->GetId());
    Bind(wxEVT_UPDATE_UI, &FrameT::OnUpdateOppositePhase, this, oppositePhase->GetId());
    Bind(wxEVT_MENU, &FrameT::OnShowGrid, this, showGrid->GetId());
    Bind(wxEVT_UPDATE_UI, &FrameT::OnUpdateShowGrid, this, showGrid->GetId());
    Bind(wxEVT_MENU, &FrameT::OnShowShieldSensor, this, showShield->GetId());
    Bind(wxEVT_UPDATE_UI, &FrameT::OnUpdateShowShieldSensor, this, showShield->GetId());
    Bind(wxEVT_MENU, &FrameT::OnModeSensor, this, sensor->GetId());
    Bind(wxEVT_UPDATE_UI, &FrameT::OnUpdateModeSensor, this, sensor->GetId());
    Bind(wxEVT_MENU, &FrameT::OnModeDrawing, this, drawing->GetId());
    Bind(wxEVT_UPDATE_UI, &FrameT::OnUpdateModeDrawing, this, drawing->GetId());
    Bind(wxEVT_MENU, &FrameT::OnModeFpsTest, this, fpsTest->GetId());
    Bind(wxEVT_UPDATE_UI, &FrameT::OnUpdateModeFpsTest, this, fpsTest->GetId());
    Bind(wxEVT_MENU, &FrameT::OnModeLineTest, this, lineTest->GetId());
    Bind(wxEVT_UPDATE_UI, &FrameT::OnUpdateModeLineTest, this, lineTest->GetId());
    Bind(wxEVT_MENU, &FrameT::OnClear, this, clear->GetId());
    Bind(wxEVT_UPDATE_UI, &FrameT::OnUpdateClear, this, clear->GetId());
}

// The keys must reach the frame even though it has no child window (on GTK a window
// that cannot take the focus gets no key events). Once it can, GTK offers a plain key to
// the focused window first and no longer fires the menu's plain-letter accelerators, while
// those with a modifier still fire from the menu, hidden or not: the frame carries the
// plain ones itself, and only those, or Ctrl+Shift+F would come twice. Commands from this
// table do not toggle check items.
void FrameT::CarryAccelerators()
{
    SetCanFocus(true);
    SetFocus();

    std::vector<wxAcceleratorEntry> entries;
    for (size_t m = 0; m < m_menubar->GetMenuCount(); ++m) {
        for (const wxMenuItem* item : m_menubar->GetMenu(m)->GetMenuItems()) {
            const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
            if (accel && accel->GetFlags() == wxACCEL_NORMAL)
                entries.emplace_back(wxACCEL_NORMAL, accel->GetKeyCode(), item->GetId());
        }
    }
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
}

}  // namespace velmora::orvisto
