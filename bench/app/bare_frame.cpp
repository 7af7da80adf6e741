#include <wx/app.h>
#include <wx/frame.h>
#include <wx/timer.h>

// The yardstick for the program's idle cost: what the toolkit alone spends on a
// full-screen window and a 3 ms timer that does nothing.
namespace {

class BareFrame : public wxFrame {
public:
    BareFrame() : wxFrame(nullptr, wxID_ANY, "Bare frame")
    {
        m_timer.Bind(wxEVT_TIMER, [](wxTimerEvent&) {});
        m_timer.Start(3, wxTIMER_CONTINUOUS);
        ShowFullScreen(true, wxFULLSCREEN_ALL);
    }

private:
    wxTimer m_timer;
};

class BareApp : public wxApp {
public:
    bool OnInit() override
    {
        (new BareFrame)->Show();
        return true;
    }
};

}  // namespace

wxIMPLEMENT_APP(BareApp);
