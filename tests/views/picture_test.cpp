/*
 * Paints into a real bitmap and judges the result by counting pixels of a colour class inside
 * rectangles, which tolerates font differences between platforms. A test draws through
 * Canvas::dc(), then calls Canvas::Image() once at the end, since that detaches the bitmap from
 * the context. Count() with a predicate such as Dark or Red then tells whether something landed in
 * a region or stayed out of it.
 */
#include <algorithm>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "views/draw_view.h"
#include "views/elements.h"

namespace velmora::orvisto {
namespace {

// Counts the pixels of `rect` in `image` that `kind` accepts.
template <typename Kind>
int Count(const wxImage& image, const wxRect& rect, Kind kind)
{
    // GetBottom() and GetRight() are the last row and column inside the rectangle, hence the <=
    // below; an empty rectangle counts 0. The rectangle must lie within the image.
    int n = 0;
    for (int y = rect.GetTop(); y <= rect.GetBottom(); ++y)
        for (int x = rect.GetLeft(); x <= rect.GetRight(); ++x)
            n += kind(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) ? 1 : 0;
    return n;
}

bool Dark(int r, int g, int b)
{
    // Loose limits, because antialiasing blends the edges of letters with the background.
    return r < 100 && g < 100 && b < 100;
}

bool Red(int r, int g, int b)
{
    return r > 200 && g < 100 && b < 100;
}

bool NotWhite(int r, int g, int b)
{
    // Exact, unlike the other classes: even a faint antialiased pixel counts as a trace of
    // drawing.
    return r != 255 || g != 255 || b != 255;
}

bool White(int r, int g, int b)
{
    return !NotWhite(r, g, b);
}

bool Blue(int r, int g, int b)
{
    return r < 100 && g < 100 && b > 200;
}

// Paints like the frame: a white bitmap in a memory context.
class Canvas {
public:
    Canvas() : m_bitmap(1200, 800), m_dc(m_bitmap)
    {
        m_dc.SetBackground(*wxWHITE_BRUSH);
        m_dc.Clear();
    }
    wxMemoryDC& dc() { return m_dc; }
    wxImage Image()
    {
        // A bitmap must not be selected into a context while it is converted. Drawing through dc()
        // after this no longer reaches it.
        m_dc.SelectObject(wxNullBitmap);
        return m_bitmap.ConvertToImage();
    }

private:
    // Declared before the context, which selects it on construction and must be destroyed first.
    wxBitmap m_bitmap;
    wxMemoryDC m_dc;
};

TEST(PaintView, ConnectingTextLandsAtItsPositionAndNowhereElse)
{
    Canvas canvas;
    ViewState state;
    state.connectStart = 0;
    state.now = 12'345'678'901;
    PaintView(canvas.dc(), state);
    const wxImage image = canvas.Image();

    // The blank regions stop about two pixels short of the text's corner at (500, 350), leaving
    // room for glyph edges that overhang it.
    EXPECT_GT(Count(image, wxRect(500, 350, 500, 40), Dark), 50);
    EXPECT_EQ(Count(image, wxRect(0, 0, 1200, 348), NotWhite), 0);
    EXPECT_EQ(Count(image, wxRect(0, 0, 498, 800), NotWhite), 0);
    EXPECT_EQ(Count(image, wxRect(0, 420, 1200, 380), NotWhite), 0);
}

// The drawing screen over `surface`, painted onto a canvas that was red before.
wxImage PaintDrawingOverRed(wxMemoryDC& surface)
{
    Canvas canvas;
    // Red occurs nowhere in the drawing screen, so any red pixel left afterwards is old content
    // that the paint failed to replace.
    canvas.dc().SetBackground(*wxRED_BRUSH);
    canvas.dc().Clear();
    ViewState state;
    state.mode = mode_drawing;
    state.connected = true;
    state.surface = &surface;
    PaintView(canvas.dc(), state);
    return canvas.Image();
}

// Whatever the bitmap held before is gone after a paint: the drawing surface's copy
// replaces it where the surface reaches, white everywhere else.
TEST(PaintView, DrawingSurfaceReplacesTheOldContentOnlyWhereItReaches)
{
    // A surface of exactly the canvas size, a larger one that gets clipped, and a smaller one that
    // leaves a strip to be whitened.
    for (const wxSize size : {wxSize(1200, 800), wxSize(1600, 900), wxSize(600, 400)}) {
        SCOPED_TRACE(size.x);
        wxBitmap strokes(size.x, size.y);
        wxMemoryDC surface(strokes);
        surface.SetBackground(*wxBLUE_BRUSH);
        surface.Clear();
        const wxImage image = PaintDrawingOverRed(surface);

        // Only the top 300 rows are compared, as the texts start at y 350. For the 600 by 400
        // surface this gives 600 x 300 blue pixels, with 600 x 300 white ones beside them; for the
        // two larger surfaces the strip beside has width 0 and both sides are 0.
        const wxRect reached = wxRect(0, 0, 1200, 300).Intersect(wxRect(size));
        EXPECT_EQ(Count(image, reached, Blue), reached.width * reached.height);
        const wxRect beside(reached.GetRight() + 1, 0, 1200 - reached.width, 300);
        EXPECT_EQ(Count(image, beside, White), beside.width * beside.height);
        EXPECT_EQ(Count(image, wxRect(0, 0, 1200, 800), Red), 0);
    }
}

// A surface with alpha lets what lies under it through: white, as on a cleared window.
TEST(PaintView, TransparentDrawingSurfaceShowsWhite)
{
    // A new image is black, so a copy that ignored the zero alpha would show black instead of
    // white.
    wxImage clear(1200, 800);
    clear.InitAlpha();
    std::fill_n(clear.GetAlpha(), 1200 * 800, 0);
    wxBitmap strokes(clear, 32);
    wxMemoryDC surface(strokes);
    const wxImage image = PaintDrawingOverRed(surface);

    EXPECT_EQ(Count(image, wxRect(0, 0, 1200, 300), White), 1200 * 300);
}

TEST(PaintView, VerdictIsRedAndTextAfterItBlackAgain)
{
    Canvas canvas;
    // Font, colour and size come from the canvas, so the picture records against the same settings
    // it is replayed with.
    Picture picture(canvas.dc().GetFont(), canvas.dc().GetTextForeground(), canvas.dc().GetSize());
    // The verdict goes first although it sits lower on the screen: the title then shows whether
    // black was restored.
    DrawVerdict(picture, true);
    DrawTitle(picture, "Title");
    picture.Replay(canvas.dc());
    const wxImage image = canvas.Image();

    // Rows 350 to 409 and 430 to 529 do not overlap, so each text's colour can be judged alone.
    const wxRect title(500, 350, 300, 60);
    const wxRect verdict(500, 430, 300, 100);
    EXPECT_GT(Count(image, verdict, Red), 100);
    EXPECT_EQ(Count(image, verdict, Dark), 0);
    EXPECT_GT(Count(image, title, Dark), 20);
    EXPECT_EQ(Count(image, title, Red), 0);
}

}  // namespace
}  // namespace velmora::orvisto
