/*
 * Puts the main window on a display and works it for the tests. The constructor waits until the
 * window covers the screen with the focus, because both the simulated keys and the screen grabs
 * depend on that. Menu commands go straight to the window as events, while keys pass through the
 * display server. `Grab` and `Expected` give the real and the painted picture of the same visible
 * area.
 */
#include "tests/app/frame_driver.h"

#include <algorithm>

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/uiaction.h>

#include "tests/app/screen_pictures.h"
#include "tests/views/wx_test_main.h"

namespace velmora::orvisto::testing {

// Members are built in the order the class declares them, so the virtual devices are in place
// before the window exists, and they outlive the destructor's wait.
FrameDriver::FrameDriver(std::optional<unsigned> monitor)
    : m_display(wxDisplay(monitor.value_or(0u)).GetGeometry()),
      m_frame(new Frame("Orvisto", monitor))
{
    m_frame->Show();
    const wxSize screen = m_display.GetSize();
    // Showing a window only starts the change; size and focus arrive with later events.
    const bool covered = RunEventsUntil([&] {
        const wxSize client = m_frame->GetClientSize();
        return m_frame->HasFocus() && client.x >= screen.x && client.y >= screen.y;
    });
    EXPECT_TRUE(covered) << "frame never covered the screen with the focus";
}

FrameDriver::~FrameDriver()
{
    // The weak reference turns null once the window is destroyed, so a test that closed it already
    // skips this. `Close` does not destroy it at once, hence the wait.
    if (m_frame)
        m_frame->Close();
    EXPECT_TRUE(RunEventsUntil([&] { return !m_frame; }));
}

std::shared_ptr<sim::touch_frame> FrameDriver::Plug(const sim::frame_description& description)
{
    return m_devices.get().add(description);
}

void FrameDriver::Command(const wxString& text)
{
    // Takes the first match across the menus. Labels keep their mnemonics, so the item
    // "Clear(&C)\tC" is found as "Clear(&C)". The handler has run by the time this returns.
    const wxMenuBar* bar = m_frame->GetMenuBar();
    for (size_t m = 0; m < bar->GetMenuCount(); ++m) {
        for (const wxMenuItem* item : bar->GetMenu(m)->GetMenuItems()) {
            if (item->GetItemLabel().BeforeFirst('\t') == text) {
                wxCommandEvent event(wxEVT_MENU, item->GetId());
                event.SetEventObject(m_frame);
                m_frame->ProcessWindowEvent(event);
                return;
            }
        }
    }
    ADD_FAILURE() << "no menu item " << text;
}

void FrameDriver::Key(int keyCode, int modifiers)
{
    wxUIActionSimulator().Char(keyCode, modifiers);
}

wxString FrameDriver::CheckedMode()
{
    // Runs the update handlers first, so that the check marks are current when they are read.
    m_frame->UpdateWindowUI();
    for (const wxMenuItem* item : m_frame->GetMenuBar()->GetMenu(1)->GetMenuItems())
        if (item->IsChecked())
            return item->GetItemLabel().BeforeFirst('\t');
    return "";
}

// Only what the display holds is compared.
wxSize FrameDriver::Visible() const
{
    const wxSize client = m_frame->GetClientSize();
    const wxSize screen = m_display.GetSize();
    // Each side is cut on its own: a client area of 1920 by 1100 on a 1920 by 1080 screen gives
    // 1920 by 1080.
    return wxSize(std::min(client.x, screen.x), std::min(client.y, screen.y));
}

wxImage FrameDriver::Grab() const
{
    return GrabScreen(wxRect(m_frame->ClientToScreen(wxPoint(0, 0)), Visible()));
}

wxImage FrameDriver::Expected(const ViewState& state) const
{
    return PaintedScreen(state, m_frame->GetClientSize(), Visible());
}

}  // namespace velmora::orvisto::testing
