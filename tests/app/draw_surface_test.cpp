/*
 * Follows a `DrawSurface` through its life: no context before `Create`, a white area of the
 * display's size after it, strokes that stay until `Recreate`, and nothing after `Release`. The
 * checks read pixels back: `Pixels` copies an area of the surface into an image, which `AllWhite`
 * and `At` then examine. A real display is needed, and each test starts with a surface of its own.
 */
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/display.h>

#include "app/draw_surface.h"
#include "app/stroke_set.h"

namespace velmora::orvisto {
namespace {

wxImage Pixels(DrawSurface& surface, const wxRect& area)
{
    wxBitmap copy(area.GetSize());
    wxMemoryDC memory(copy);
    memory.Blit(0, 0, area.width, area.height, surface.GetDC(), area.x, area.y);
    // The bitmap must leave the memory context before it is converted; wxWidgets does not promise
    // its contents while it is still selected.
    memory.SelectObject(wxNullBitmap);
    return copy.ConvertToImage();
}

// Looks at every `step`-th pixel in both directions; a step of 1 looks at all of them.
bool AllWhite(const wxImage& image, int step)
{
    for (int y = 0; y < image.GetHeight(); y += step)
        for (int x = 0; x < image.GetWidth(); x += step)
            if (image.GetRed(x, y) != 255 || image.GetGreen(x, y) != 255 ||
                image.GetBlue(x, y) != 255)
                return false;
    return true;
}

wxColour At(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

class DrawSurfaceTest : public ::testing::Test {
protected:
    const wxDisplay display{0u};
    DrawSurface surface;
};

// The test screen is 1920 by 1080, its only mode.
TEST_F(DrawSurfaceTest, IsAsLargeAsTheLargestDisplayModeAndWhite)
{
    EXPECT_EQ(surface.GetDC(), nullptr);
    ASSERT_TRUE(surface.Create(display));
    ASSERT_NE(surface.GetDC(), nullptr);
    EXPECT_EQ(surface.GetSize(), wxSize(1920, 1080));
    // A step of 7 reads 275 by 155 pixels instead of about two million. It stops at 1918 and 1078,
    // so the corner pixel gets the check below.
    EXPECT_TRUE(AllWhite(Pixels(surface, wxRect(0, 0, 1920, 1080)), 7));
    EXPECT_EQ(At(Pixels(surface, wxRect(1919, 1079, 1, 1)), 0, 0), *wxWHITE);
}

// A stroke is three pixels wide in its colour, stays on the surface, and leaves the
// context's pen as it found it.
TEST_F(DrawSurfaceTest, KeepsStrokesUntilRecreated)
{
    ASSERT_TRUE(surface.Create(display));
    wxDC& dc = *surface.GetDC();
    const wxPen before(wxColour(1, 2, 3), 7, wxPENSTYLE_DOT);
    dc.SetPen(before);
    // Red is the lowest byte of the colour: 0x0000FF is expected as red below and 0xFF0000 as
    // blue.
    Stroke{1, 300, 200, 100, 200, 0x0000FF}.Draw(dc);
    Stroke{2, 500, 400, 500, 300, 0xFF0000}.Draw(dc);
    EXPECT_EQ(dc.GetPen(), before);

    // The second pass shows that reading the surface does not change it.
    for (int pass = 0; pass < 2; ++pass) {
        const wxImage area = Pixels(surface, wxRect(0, 0, 600, 500));
        // The samples keep 20 pixels away from the ends of the stroke, so the shape of its caps
        // does not matter. Rows 199 to 201 are the three it covers; 197 and 203 lie just clear of
        // it.
        for (int x = 120; x <= 280; x += 20) {
            EXPECT_EQ(At(area, x, 199), *wxRED) << x;
            EXPECT_EQ(At(area, x, 200), *wxRED) << x;
            EXPECT_EQ(At(area, x, 201), *wxRED) << x;
            EXPECT_EQ(At(area, x, 197), *wxWHITE) << x;
            EXPECT_EQ(At(area, x, 203), *wxWHITE) << x;
        }
        EXPECT_EQ(At(area, 499, 350), *wxBLUE);
        EXPECT_EQ(At(area, 501, 350), *wxBLUE);
        EXPECT_EQ(At(area, 503, 350), *wxWHITE);
    }

    // The context is fetched again after this, because `dc` may refer to one that no longer
    // exists.
    surface.Recreate(display);
    ASSERT_NE(surface.GetDC(), nullptr);
    EXPECT_TRUE(AllWhite(Pixels(surface, wxRect(0, 0, 600, 500)), 1));
}

TEST_F(DrawSurfaceTest, ReleaseLeavesNoContext)
{
    ASSERT_TRUE(surface.Create(display));
    surface.Release();
    EXPECT_EQ(surface.GetDC(), nullptr);
    EXPECT_EQ(surface.GetSize(), wxSize(0, 0));
    // A second release must do no harm, and the surface must still be usable afterwards.
    surface.Release();
    EXPECT_TRUE(surface.Create(display));
}

}  // namespace
}  // namespace velmora::orvisto
