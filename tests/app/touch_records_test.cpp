/*
 * Checks the path of a touch record: moved from screen to client coordinates, then decoded into
 * strokes in whole pixels while a count of touching contacts is kept. Strokes live in a StrokeSet,
 * but the turn in the palette is shared between sets, so tests that expect a certain colour first
 * ask which one comes next. The rest of the tests build their own sets and counts and do not
 * depend on that turn.
 */
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "app/touch_records.h"

namespace velmora::orvisto {
namespace {

// Gives the position of the first palette entry equal to `colour`. An unknown colour marks the
// test as failed without stopping it, and 0 is returned so that the caller can go on.
std::size_t PaletteIndex(std::uint32_t colour)
{
    for (std::size_t i = 0; i < StrokeSet::palette.size(); ++i)
        if (StrokeSet::palette[i] == colour)
            return i;
    ADD_FAILURE() << "colour " << std::hex << colour << " is not in the palette";
    return 0;
}

// The colour the next new stroke takes, found by spending one stroke.
std::size_t NextPaletteIndex()
{
    // The probe is a set of its own, which works because the turn carries over between sets. If
    // its stroke got index 6, the next one is (6 + 1) % 7 = 0. Calling this moves the turn on, so
    // it must come before the strokes under test.
    StrokeSet probe;
    probe.AddStroke(0, 0, 0);
    return (PaletteIndex(probe.MoveStroke(0, 1, 1)->colour) + 1) % StrokeSet::palette.size();
}

// Takes the flags and id first for readability at the call; the record itself is laid out as
// position, id, flags.
TouchRecord Record(std::uint32_t flags, std::int32_t id, std::int32_t x, std::int32_t y)
{
    return TouchRecord{x, y, id, flags};
}

// Screen positions in hundredths, less the client area's origin in whole pixels: the
// identity at the screen's origin, a second display's origin, a window below its title
// bar, and positions that would leave the 32-bit range held at its ends.
TEST(TouchRecords, ScreenPositionsBecomeClientPositions)
{
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();
    struct Case {
        std::int32_t x, y, originX, originY, clientX, clientY;
    };
    // The origin counts a hundredfold: 222050 - 1920 * 100 = 30050, and 4000 - 60 * 100 = -2000,
    // which shows that positions above the client area stay negative. In the last case x would
    // fall 95 below the smallest value and y rise 95 above the largest, so both are held at the
    // limit.
    for (const Case& c : std::vector<Case>{
             {30050, 12025, 0, 0, 30050, 12025},
             {222050, 20000, 1920, 0, 30050, 20000},
             {10000, 4000, 100, 60, 0, -2000},
             {least + 5, most - 5, 1, -1, least, most},
         }) {
        const TouchRecord moved = ToClient(Record(TouchMove, 7, c.x, c.y), c.originX, c.originY);
        EXPECT_EQ(moved.x, c.clientX) << c.x << " from " << c.originX;
        EXPECT_EQ(moved.y, c.clientY) << c.y << " from " << c.originY;
        EXPECT_EQ(moved.id, 7);
        EXPECT_EQ(moved.flags, TouchMove);
    }
}

TEST(TouchRecords, PointCountIsTheParametersLowWord)
{
    struct Case {
        std::uint64_t parameter;
        std::int32_t points;
    };
    // Bits above the lowest sixteen must be ignored: 0x00010002 gives 2.
    for (const Case& c : std::vector<Case>{
             {0, 0}, {3, 3}, {0xFFFF, 0xFFFF}, {0x00010002, 2}, {0xFFFFFFFF00000001, 1}})
        EXPECT_EQ(TouchPointCount(c.parameter), c.points) << std::hex << c.parameter;
}

TEST(TouchRecords, PositionsAreWholePixelsTowardZero)
{
    struct Case {
        std::int32_t hundredths, pixels;
    };
    // The negative values tell truncation from rounding down: -150 must give -1, not -2.
    for (const Case& c : std::vector<Case>{
             {0, 0}, {99, 0}, {100, 1}, {12399, 123}, {-99, 0}, {-150, -1}, {-20000, -200}}) {
        StrokeSet strokes;
        std::int32_t count = 0;
        // The y value is the negated x, so each case tests both signs. A down returns no segment;
        // its pixels are seen only as the start point of the move that follows.
        DecodeTouch(Record(TouchDown, 5, c.hundredths, -c.hundredths), strokes, count);
        const Stroke* moved =
            DecodeTouch(Record(TouchMove, 5, 2 * c.hundredths, 7000), strokes, count);
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(moved->px, c.pixels) << c.hundredths;
        EXPECT_EQ(moved->py, -c.pixels) << c.hundredths;
        // The end point is converted from the hundredths, not from the start pixel: 2 * 12399 /
        // 100 is 247, while twice 123 would be 246.
        EXPECT_EQ(moved->x, 2 * c.hundredths / 100) << c.hundredths;
        EXPECT_EQ(moved->y, 70);
    }
}

// A down raises an empty count to one and an up leaves one fewer; others leave it.
TEST(TouchRecords, DownRaisesAnEmptyCountAndUpLowersIt)
{
    struct Case {
        std::uint32_t flags;
        std::int32_t before, after;
    };
    // Combined flags have an order: down wins over up, so 0 becomes 1, and move wins over up, so 1
    // stays 1. An up at zero must not make the count negative, and an unknown flag leaves it
    // alone.
    for (const Case& c : std::vector<Case>{{TouchDown, 0, 1},
                                           {TouchDown, 1, 1},
                                           {TouchDown, 3, 3},
                                           {TouchUp, 1, 0},
                                           {TouchUp, 0, 0},
                                           {TouchUp, 2, 1},
                                           {TouchUp, 3, 2},
                                           {TouchMove, 0, 0},
                                           {TouchMove, 2, 2},
                                           {TouchDown | TouchUp, 0, 1},
                                           {TouchMove | TouchUp, 1, 1},
                                           {0x8, 1, 1}}) {
        // The set is empty for each case, so an up lowers the count even when no stroke belongs to
        // its contact.
        StrokeSet strokes;
        std::int32_t count = c.before;
        DecodeTouch(Record(c.flags, 1, 100, 100), strokes, count);
        EXPECT_EQ(count, c.after) << "flags " << c.flags << " from " << c.before;
        // Outside the drawing test, where nothing is drawn, the count follows the same way.
        count = c.before;
        CountTouch(Record(c.flags, 1, 100, 100), count);
        EXPECT_EQ(count, c.after) << "counted only: flags " << c.flags << " from " << c.before;
    }
}

TEST(TouchRecords, EachMoveDrawsTheSegmentFromTheLastPoint)
{
    StrokeSet strokes;
    std::int32_t count = 0;
    // A down only fixes the start point, so there is no segment to draw yet.
    EXPECT_EQ(DecodeTouch(Record(TouchDown, 9, 1000, 2000), strokes, count), nullptr);
    const Stroke* first = DecodeTouch(Record(TouchMove, 9, 3000, 4000), strokes, count);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id, 9);
    EXPECT_EQ(first->width, 3);
    EXPECT_EQ((std::vector<int>{first->px, first->py, first->x, first->y}),
              (std::vector<int>{10, 20, 30, 40}));
    // Copied now, so that the later comparison does not depend on what `first` points to after the
    // next move.
    const std::uint32_t colour = first->colour;
    const Stroke* second = DecodeTouch(Record(TouchMove, 9, 3500, 4100), strokes, count);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ((std::vector<int>{second->px, second->py, second->x, second->y}),
              (std::vector<int>{30, 40, 35, 41}));
    EXPECT_EQ(second->colour, colour);
    EXPECT_EQ(DecodeTouch(Record(TouchUp, 9, 3500, 4100), strokes, count), nullptr);
}

// New strokes take the palette in turn, across sets and contacts; a tap uses up its turn,
// and so does a second down of a contact already down, which keeps its stroke.
TEST(TouchRecords, StrokesTakeThePaletteInTurn)
{
    // Taken before any stroke below, since the expected colours are counted from this index.
    const std::size_t start = NextPaletteIndex();
    StrokeSet strokes;
    std::vector<std::uint32_t> colours;
    const auto stroke = [&](std::int32_t id) {
        strokes.AddStroke(id, 0, 0);
        colours.push_back(strokes.MoveStroke(id, 5, 5)->colour);
        strokes.RemoveStroke(id);
    };
    // Eight strokes on seven colours, so the last one wraps round to the first colour. Alternating
    // two ids shows that the turn does not belong to a contact.
    for (std::int32_t id = 0; id < 8; ++id)
        stroke(id % 2);
    strokes.AddStroke(1, 0, 0);  // a tap
    strokes.RemoveStroke(1);
    stroke(2);
    strokes.AddStroke(3, 40, 50);
    // The second down must neither move the start point, still (40, 50) in the next move, nor
    // change the colour.
    strokes.AddStroke(3, 60, 70);
    const Stroke* kept = strokes.MoveStroke(3, 80, 90);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->px, 40);
    EXPECT_EQ(kept->py, 50);
    colours.push_back(kept->colour);

    const auto& palette = StrokeSet::palette;
    // After the eighth stroke the tap takes start + 1, which is why that colour is missing between
    // the last entry of the first eight and start + 2.
    const std::vector<std::uint32_t> expected{palette[start % 7],       palette[(start + 1) % 7],
                                              palette[(start + 2) % 7], palette[(start + 3) % 7],
                                              palette[(start + 4) % 7], palette[(start + 5) % 7],
                                              palette[(start + 6) % 7], palette[start % 7],
                                              palette[(start + 2) % 7], palette[(start + 3) % 7]};
    EXPECT_EQ(colours, expected);
}

TEST(TouchRecords, PaletteRunsBlackRedGreenBlueCyanMagentaYellow)
{
    // The values hold red in the lowest byte and blue in the highest of the three: 0x0000FF is red
    // and 0xFFFF00 cyan.
    EXPECT_EQ(StrokeSet::palette,
              (std::array<std::uint32_t, 7>{0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00,
                                            0xFF00FF, 0x00FFFF}));
}

// A contact whose down was not seen begins its stroke where it is first reported, with
// the next colour, instead of a line from the screen's corner.
TEST(TouchRecords, AMoveWithoutStrokeBeginsOneThere)
{
    const std::size_t next = NextPaletteIndex();
    StrokeSet strokes;
    std::int32_t count = 0;
    // The first move acts as the missing down: it returns no segment, and its position, (50, 60)
    // in pixels, becomes the start of the next one.
    EXPECT_EQ(DecodeTouch(Record(TouchMove, 4, 5000, 6000), strokes, count), nullptr);
    const Stroke* moved = DecodeTouch(Record(TouchMove, 4, 5100, 6100), strokes, count);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ((std::vector<int>{moved->px, moved->py, moved->x, moved->y}),
              (std::vector<int>{50, 60, 51, 61}));
    EXPECT_EQ(moved->colour, StrokeSet::palette[next]);
}

TEST(TouchRecords, AnUpEndsTheStrokeAndAnUnknownUpDoesNothing)
{
    StrokeSet strokes;
    std::int32_t count = 0;
    DecodeTouch(Record(TouchDown, 1, 100, 100), strokes, count);
    DecodeTouch(Record(TouchDown, 2, 200, 200), strokes, count);
    // No stroke has id 7; the ups that follow must find contacts 1 and 2 as they were.
    DecodeTouch(Record(TouchUp, 7, 0, 0), strokes, count);
    DecodeTouch(Record(TouchUp, 1, 100, 100), strokes, count);
    // Null shows that the stroke was gone: a live one would have returned a segment, while this
    // move begins a new stroke.
    EXPECT_EQ(DecodeTouch(Record(TouchMove, 1, 300, 300), strokes, count), nullptr);
    const Stroke* other = DecodeTouch(Record(TouchMove, 2, 300, 300), strokes, count);
    ASSERT_NE(other, nullptr);
    // Contact 2 still starts at its own down, 200 hundredths, so ending another contact did not
    // disturb it.
    EXPECT_EQ(other->px, 2);
}

}  // namespace
}  // namespace velmora::orvisto
