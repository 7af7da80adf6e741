/*
 * Records one repaint as a list of drawing calls and replays it onto a device context. PaintView
 * seeds a Picture from the context, and DrawView fills it with either the connecting screen or the
 * view of the current mode. Whether the context is cleared first is read from the recorded calls,
 * so the recording has to be finished before that test.
 */
#include "views/draw_view.h"

#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/intl.h>

#include "views/drawing_view.h"
#include "views/elements.h"
#include "views/fps_view.h"
#include "views/search_line.h"
#include "worker/clock.h"

namespace velmora::orvisto {

namespace {

const wxPoint connectingAt{500, 350};
const wxPoint searchLineAt{500, 400};

void DrawConnecting(Picture& picture, const ViewState& state)
{
    // Integer division drops the remainder: two and a half seconds' worth of ticks show as 2.
    const long long seconds = (state.now - state.connectStart) / ticks_per_second;
    picture.DrawText(wxString::Format(_("Connecting, please wait...(%lld)"), seconds),
                     connectingAt);
    const wxString why = SearchLine(state.search);
    if (!why.empty())
        picture.DrawText(why, searchLineAt);
}

// The drawing screen starts with a copy of its surface; where that surface is opaque and
// as large as the picture, clearing first would only be painted over. The copy blends a
// surface with alpha over what is there.
bool CoversWhole(const Picture& picture)
{
    // The first operation that is not a font or colour change decides; a recording without one
    // counts as uncovered.
    for (const DrawOp& op : picture.Ops()) {
        if (std::holds_alternative<SetFontOp>(op) || std::holds_alternative<SetTextColourOp>(op))
            continue;
        const auto* copy = std::get_if<CopyOp>(&op);
        const auto* surface = copy ? dynamic_cast<const wxMemoryDC*>(copy->source) : nullptr;
        if (!surface || surface->GetSelectedBitmap().HasAlpha())
            return false;
        const wxSize size = surface->GetSize();
        return size.x >= picture.GetSize().x && size.y >= picture.GetSize().y;
    }
    return false;
}

}  // namespace

void DrawView(Picture& picture, const ViewState& state)
{
    // Set before the branches, so the connecting screen is bold too.
    wxFont bold = picture.GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    picture.SetFont(bold);

    if (!state.connected) {
        DrawConnecting(picture, state);
        return;
    }
    // A mode without a case here records only the font change, so PaintView shows a plain white
    // window for it.
    switch (state.mode) {
    case mode_sensor:
        DrawSensorDiagnosis(picture, state.sensor);
        break;
    case mode_fps_test:
        DrawFpsTest(picture, state.framesPerSecond);
        break;
    case mode_drawing:
        DrawDrawingTest(picture, state.surface, state.showGrid);
        DrawTouchCount(picture, state.touchCount);
        break;
    }
}

void PaintView(wxDC& dc, const ViewState& state)
{
    Picture picture(dc.GetFont(), dc.GetTextForeground(), dc.GetSize());
    DrawView(picture, state);
    if (!CoversWhole(picture)) {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
    }
    picture.Replay(dc);
}

}  // namespace velmora::orvisto
