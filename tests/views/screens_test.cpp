/*
 * Checks the frame-rate screen, the drawing screen and its grid through the operations they record
 * in a 1920 by 1080 picture. The grid is tested both as part of the drawing screen and alone
 * through DrawGrid, where line positions and very small sizes matter.
 */
#include <gtest/gtest.h>
#include <wx/dcmemory.h>

#include "tests/views/picture_ops.h"
#include "views/drawing_view.h"
#include "views/fps_view.h"

namespace velmora::orvisto {
namespace {

using testing::Lines;
using testing::TextList;
using testing::Texts;

TEST(FpsView, ShowsTheWorkersLatestCount)
{
    Picture picture(*wxNORMAL_FONT, *wxBLACK, wxSize(1920, 1080));
    // The largest 32-bit unsigned value; formatted as signed it would read -1.
    DrawFpsTest(picture, 4294967295u);
    EXPECT_EQ(Texts(picture),
              (TextList{{"FPS Diagnose", {500, 350}}, {"FPS: 4294967295", {500, 400}}}));
}

TEST(DrawingView, CopiesTheSurfaceUnderTitleHintAndGrid)
{
    wxBitmap bitmap(16, 16);
    wxMemoryDC surface(bitmap);
    Picture picture(*wxNORMAL_FONT, *wxBLACK, wxSize(1920, 1080));
    DrawDrawingTest(picture, &surface, true);

    // The copy has to come first, or it would cover the texts and the grid.
    const auto* copy = std::get_if<CopyOp>(&picture.Ops().front());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->source, &surface);
    EXPECT_EQ(Texts(picture),
              (TextList{{"Drawing Test", {500, 350}}, {"(Press \"C\" to clear)", {500, 450}}}));
    EXPECT_EQ(Lines(picture).size(), 80u + 52u);
    EXPECT_TRUE(std::holds_alternative<LineOp>(picture.Ops().back()));
}

TEST(DrawingView, WithoutSurfaceOrGridOnlyTheTexts)
{
    Picture picture(*wxNORMAL_FONT, *wxBLACK, wxSize(1920, 1080));
    DrawDrawingTest(picture, nullptr, false);
    // Just the title and the hint: a null surface must record no copy at all.
    EXPECT_EQ(picture.Ops().size(), 2u);
}

TEST(Grid, EightyColumnsAndFiftyRowsWithoutTheFarEdges)
{
    Picture picture(*wxNORMAL_FONT, *wxBLACK, wxSize(1920, 1080));
    DrawGrid(picture);
    const auto lines = Lines(picture);
    // The steps are whole pixels: 1920 / 80 is 24, but 1080 / 50 is cut from 21.6 to 21. Rows
    // therefore run from 0 to 51 * 21 = 1071, which makes 52 of them instead of 50. Columns end at
    // 79 * 24 = 1896, so none lies on 1920.
    ASSERT_EQ(lines.size(), 80u + 52u);
    for (size_t i = 0; i < 80; ++i) {
        const int x = static_cast<int>(i) * 24;
        ASSERT_EQ(lines[i], std::make_pair(wxPoint(x, 0), wxPoint(x, 1095))) << i;
    }
    for (size_t i = 0; i < 52; ++i) {
        const int y = static_cast<int>(i) * 21;
        ASSERT_EQ(lines[80 + i], std::make_pair(wxPoint(0, y), wxPoint(1920, y))) << i;
    }
}

TEST(Grid, ZeroStepEndsWithoutLinesInThatDirection)
{
    // Below 80 pixels of width or 50 of height the step is cut to 0, and a loop advancing by it
    // would never end. At exactly 80 or 50 the step is 1, giving 80 or 50 lines.
    const struct {
        wxSize size;
        size_t lines;
    } cases[] = {{{79, 49}, 0}, {{80, 49}, 80}, {{79, 50}, 50}, {{0, 0}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.x);
        Picture picture(*wxNORMAL_FONT, *wxBLACK, c.size);
        DrawGrid(picture);
        EXPECT_EQ(Lines(picture).size(), c.lines);
    }
}

}  // namespace
}  // namespace velmora::orvisto
