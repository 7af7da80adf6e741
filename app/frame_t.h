/*
 * Sets up a frame whose constructor builds the menus, starts a repeating timer and binds the
 * events, leaving the reactions to virtual handlers. The bindings name this class's members, but a
 * pointer to a virtual member calls the override of the object's real type, so a derived class
 * overrides a handler and must not bind it again. Each menu item has two handlers, one for its
 * command and one for its UI update.
 */
#pragma once

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/timer.h>

namespace velmora::orvisto {

// The one menu item with a fixed id; the others pass wxID_ANY, so their ids are known only from
// the items that Append returns.
constexpr int ID_LINE_TEST = 1000;

// The main window's base: menus, accelerators, the pacing timer and the wiring of every
// event to a virtual handler. Each handler here lets its event go on; Frame overrides them.
class FrameT : public wxFrame {
public:
    FrameT(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
           const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(-1, -1),
           long style = wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL);

protected:
    virtual void OnClose(wxCloseEvent& event) { event.Skip(); }
    virtual void OnKeyUp(wxKeyEvent& event) { event.Skip(); }
    virtual void OnPaint(wxPaintEvent& event) { event.Skip(); }
    // Bound without an id, so it hears any timer this frame owns. At a period of 3 ms an override
    // can run about 333 times a second and has to be brief.
    virtual void OnTimer(wxTimerEvent& event) { event.Skip(); }
    virtual void OnEnterFullscreen(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateEnterFullscreen(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnOppositePhase(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateOppositePhase(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnShowGrid(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateShowGrid(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnShowShieldSensor(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateShowShieldSensor(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnModeSensor(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateModeSensor(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnModeDrawing(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateModeDrawing(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnModeFpsTest(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateModeFpsTest(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnModeLineTest(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateModeLineTest(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnClear(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateClear(wxUpdateUIEvent& event) { event.Skip(); }

    wxTimer m_timer;
    // The frame owns the menu bar and the bar owns its menus, so none of these pointers may be
    // deleted here.
    wxMenuBar* m_menubar;
    wxMenu* m_menuView;
    wxMenu* m_menuMode;
    wxMenu* m_menuOperate;

private:
    void CarryAccelerators();
};

}  // namespace velmora::orvisto
