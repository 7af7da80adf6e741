#include <gtest/gtest.h>
#include <wx/dcmemory.h>

#include "app/screen_paint.h"

namespace velmora::orvisto {
namespace {

wxColour At(const wxImage& image, wxPoint at)
{
    return wxColour(image.GetRed(at.x, at.y), image.GetGreen(at.x, at.y),
                    image.GetBlue(at.x, at.y));
}

// A window's paint context stands in as a memory context of the window's size. The view
// draws at window positions whichever part is painted, and the part to paint shows it.
TEST(ScreenPaint, ThePartToPaintShowsTheViewAtItsOwnPositions)
{
    const wxSize window(640, 480);
    const struct {
        wxRect update;
        wxPoint inside, outside;
    } cases[] = {
        {wxRect(window), wxPoint(320, 240), wxPoint(-1, -1)},
        {wxRect(100, 50, 40, 30), wxPoint(120, 60), wxPoint(99, 60)},
        {wxRect(600, 400, 200, 200), wxPoint(639, 479), wxPoint(599, 479)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.update.x);
        wxBitmap shown(window.x, window.y);
        wxMemoryDC screen(shown);
        screen.SetBackground(*wxBLUE_BRUSH);
        screen.Clear();
        wxSize drawnOn;
        PaintWhole(screen, c.update, [&](wxDC& dc) {
            drawnOn = dc.GetSize();
            dc.SetBrush(*wxRED_BRUSH);
            dc.SetPen(*wxRED_PEN);
            dc.DrawRectangle(wxRect(window));
            dc.SetPen(*wxGREEN_PEN);
            dc.DrawPoint(c.inside);
        });
        screen.SelectObject(wxNullBitmap);
        const wxImage image = shown.ConvertToImage();
        EXPECT_EQ(At(image, c.inside), *wxGREEN);
        EXPECT_EQ(At(image, c.inside - wxPoint(1, 0)), *wxRED);
#ifdef _WIN32
        // The memory bitmap is the part's size, and nothing else of the window changes.
        const wxRect part = c.update.Intersect(wxRect(window));
        EXPECT_EQ(drawnOn, part.GetSize());
        if (c.outside != wxPoint(-1, -1))
            EXPECT_EQ(At(image, c.outside), *wxBLUE);
#endif
    }
}

}  // namespace
}  // namespace velmora::orvisto
