/*
 * Checks recorded drawing operations instead of pixels: a test hands a blank Picture to DrawView
 * or DrawVerdict, then reads back the operations in the order they were recorded. Texts() reduces
 * them to strings with positions, so screen tests can ignore fonts and lines. The font and verdict
 * tests look at single operations, because there the order of font, colour and text matters. The
 * stock font exists only once the toolkit is set up, so these tests rely on a main() that does so
 * before running them.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "tests/views/picture_ops.h"
#include "views/draw_view.h"
#include "views/elements.h"
#include "views/search_line.h"
#include "worker/clock.h"

namespace velmora::orvisto {
namespace {

using testing::TextList;
using testing::Texts;

const wxColour black(0, 0, 0);
const wxColour red(255, 0, 0);

Picture Blank()
{
    return Picture(*wxNORMAL_FONT, black, wxSize(1920, 1080));
}

TEST(DrawView, SelectsTheContextFontMadeBoldFirst)
{
    Picture picture = Blank();
    DrawView(picture, ViewState{});

    // front() on an empty list is undefined, so an empty picture has to stop the test here.
    ASSERT_FALSE(picture.Ops().empty());
    const auto* font = std::get_if<SetFontOp>(&picture.Ops().front());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->font.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(font->font.GetPointSize(), wxNORMAL_FONT->GetPointSize());
    EXPECT_EQ(font->font.GetFaceName(), wxNORMAL_FONT->GetFaceName());
}

TEST(DrawView, WithoutControllerShowsOnlyTheSecondsSinceConnectStart)
{
    // A start this large fits neither 32 bits nor exactly in a double (it is above 2^53), so the
    // subtraction from now has to stay in 64-bit integers for the one-tick cases to come out
    // right.
    const std::int64_t start = 17'000'000'000'000'000;
    // Whole seconds only, rounded down: one tick short of a second still shows 0, and 3.5 seconds
    // show 3.
    const struct {
        std::int64_t elapsed;
        const char* text;
    } cases[] = {
        {0, "Connecting, please wait...(0)"},
        {ticks_per_second - 1, "Connecting, please wait...(0)"},
        {ticks_per_second, "Connecting, please wait...(1)"},
        {35 * ticks_per_second / 10, "Connecting, please wait...(3)"},
        {3600 * ticks_per_second, "Connecting, please wait...(3600)"},
    };
    for (const auto& c : cases) {
        // While no controller is connected the mode must make no difference, so each elapsed time
        // is tried in all three modes.
        for (std::int32_t mode : {mode_sensor, mode_fps_test, mode_drawing}) {
            SCOPED_TRACE(wxString::Format("elapsed %lld, mode %d", (long long)c.elapsed, mode));
            ViewState state;
            state.mode = mode;
            state.connectStart = start;
            state.now = start + c.elapsed;
            // A touch count left in the state must not reach the connecting screen.
            state.touchCount = 2;
            Picture picture = Blank();
            DrawView(picture, state);
            EXPECT_EQ(Texts(picture), (TextList{{c.text, wxPoint(500, 350)}}));
        }
    }
}

TEST(DrawView, WithoutControllerSaysBelowWhyTheSearchFindsNone)
{
    ViewState state;
    state.search.seen = search_state::finding::unopenable;
    state.search.node = "/dev/hidraw3";
    state.search.error = EACCES;
    // The expected text comes from SearchLine itself, so this test checks only where and when the
    // line is shown; its wording is tested with SearchLine. An empty line would prove nothing,
    // hence the ASSERT.
    const wxString why = SearchLine(state.search);
    ASSERT_FALSE(why.empty());
    Picture connecting = Blank();
    DrawView(connecting, state);
    EXPECT_EQ(Texts(connecting), (TextList{{"Connecting, please wait...(0)", wxPoint(500, 350)},
                                           {why, wxPoint(500, 400)}}));

    // The search result stays in the state on purpose: being connected must be enough to hide it.
    state.connected = true;
    Picture connected = Blank();
    DrawView(connected, state);
    for (const auto& text : Texts(connected))
        EXPECT_NE(text.first, why);
}

TEST(DrawView, ConnectedDrawsThePainterOfTheMode)
{
    const struct {
        std::int32_t mode;
        TextList texts;
    } cases[] = {
        {mode_sensor, {{"Diagnose LED Sensor", wxPoint(500, 350)}}},
        {mode_fps_test, {{"FPS Diagnose", wxPoint(500, 350)}, {"FPS: 97", wxPoint(500, 400)}}},
        {mode_drawing,
         {{"Drawing Test", wxPoint(500, 350)},
          {"(Press \"C\" to clear)", wxPoint(500, 450)},
          {"Total 4 Touch(es)", wxPoint(900, 500)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ViewState state;
        state.mode = c.mode;
        state.connected = true;
        // Both counts are set in every case, so a screen that showed a number belonging to another
        // mode would add an unexpected text.
        state.touchCount = 4;
        state.framesPerSecond = 97;
        Picture picture = Blank();
        DrawView(picture, state);
        EXPECT_EQ(Texts(picture), c.texts);
    }
}

TEST(DrawVerdict, BadDrawsRedNgLargeThenRestoresFontAndBlack)
{
    // A bold base differs from the stock font, so restoring the stock font instead of the one in
    // use before the verdict would be noticed.
    wxFont base = *wxNORMAL_FONT;
    base.SetWeight(wxFONTWEIGHT_BOLD);
    Picture picture(base, black, wxSize(1920, 1080));
    DrawVerdict(picture, true);

    const auto& ops = picture.Ops();
    // The exact count guards the indexing below and pins the sequence: large font, red, text,
    // black, old font.
    ASSERT_EQ(ops.size(), 5u);
    const auto* large = std::get_if<SetFontOp>(&ops[0]);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->font.GetPointSize(), 32);
    EXPECT_EQ(large->font.GetWeight(), wxFONTWEIGHT_BOLD);
    const auto* toRed = std::get_if<SetTextColourOp>(&ops[1]);
    ASSERT_NE(toRed, nullptr);
    EXPECT_EQ(toRed->colour, red);
    // Operations 0, 1, 3 and 4 are checked as font or colour changes, so this single text has to
    // be operation 2, drawn while large and red apply.
    EXPECT_EQ(Texts(picture), (TextList{{"NG", wxPoint(500, 430)}}));
    const auto* toBlack = std::get_if<SetTextColourOp>(&ops[3]);
    ASSERT_NE(toBlack, nullptr);
    EXPECT_EQ(toBlack->colour, black);
    const auto* restored = std::get_if<SetFontOp>(&ops[4]);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->font, base);

    // The picture also tracks its current font and colour; whatever is drawn next starts from
    // these values.
    EXPECT_EQ(picture.GetFont(), base);
    EXPECT_EQ(picture.GetTextForeground(), black);
}

TEST(DrawVerdict, GoodDrawsOkLargeInTheCurrentColour)
{
    Picture picture = Blank();
    DrawVerdict(picture, false);

    EXPECT_EQ(Texts(picture), (TextList{{"OK", wxPoint(500, 430)}}));
    // No colour operation at all, not even one that sets black again: OK appears in whatever
    // colour was current.
    for (const DrawOp& op : picture.Ops())
        EXPECT_FALSE(std::holds_alternative<SetTextColourOp>(op));
    const auto* large = std::get_if<SetFontOp>(&picture.Ops().front());
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->font.GetPointSize(), 32);
    // The large font must not leak into later texts on the good path either.
    EXPECT_EQ(picture.GetFont(), *wxNORMAL_FONT);
    EXPECT_EQ(picture.GetTextForeground(), black);
}

}  // namespace
}  // namespace velmora::orvisto
