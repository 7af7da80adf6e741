#include "views/draw_view.h"

#include <wx/dc.h>
#include <wx/intl.h>

#include "views/elements.h"
#include "worker/clock.h"

namespace velmora::orvisto {

namespace {

const wxPoint connectingAt{500, 350};

void DrawConnecting(Picture& picture, const ViewState& state)
{
    const long long seconds = (state.now - state.connectStart) / ticks_per_second;
    picture.DrawText(wxString::Format(_("Connecting, please wait...(%lld)"), seconds),
                     connectingAt);
}

}  // namespace

void DrawView(Picture& picture, const ViewState& state)
{
    wxFont bold = picture.GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    picture.SetFont(bold);

    if (!state.connected) {
        DrawConnecting(picture, state);
        return;
    }
    switch (state.mode) {
    case ModeSensor:
        DrawTitle(picture, _("Diagnose LED Sensor"));
        break;
    case ModeFpsTest:
        DrawTitle(picture, _("FPS Diagnose"));
        break;
    case ModeDrawing:
        DrawTouchCount(picture, state.touchCount);
        break;
    }
}

void PaintView(wxDC& dc, const ViewState& state)
{
    Picture picture(dc.GetFont(), dc.GetTextForeground());
    DrawView(picture, state);
    picture.Replay(dc);
}

}  // namespace velmora::orvisto
