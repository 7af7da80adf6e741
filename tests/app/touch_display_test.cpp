/*
 * Checks how a touchscreen's coordinate matrix becomes a rectangle of the screen, and how such
 * rectangles choose the display the touchscreens belong to. Both tests are tables over one layout,
 * two 1920x1080 displays side by side, and each failure prints the name of its case.
 */
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "app/touch_display.h"

namespace velmora::orvisto {
namespace {

const wxSize twoSideBySide(3840, 1080);
const std::vector<wxRect> displays{{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}};

TEST(TouchDisplayTest, AMatrixReachesTheScreenPartItMapsTo)
{
    struct Case {
        const char* what;
        TouchMatrix matrix;
        wxRect area;
    };
    // Matrices are row by row and work on fractions of the whole screen. For the right display x
    // becomes 0.5x + 0.5, so 0..1 lands on 0.5..1, which is pixels 1920 to 3840. The turned cases
    // map the corners in reverse order or swap the axes, yet must give the same upright rectangle.
    // A last row other than 0, 0, 1 is no plain mapping and gives an empty one.
    const Case cases[] = {
        {"unmapped", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 3840, 1080}},
        {"the left display", {0.5, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 1920, 1080}},
        {"the right display", {0.5, 0, 0.5, 0, 1, 0, 0, 0, 1}, {1920, 0, 1920, 1080}},
        {"the right display, turned half round", {-0.5, 0, 1, 0, -1, 1, 0, 0, 1},
         {1920, 0, 1920, 1080}},
        {"the right display, turned a quarter", {0, -0.5, 1, 1, 0, 0, 0, 0, 1},
         {1920, 0, 1920, 1080}},
        {"a projection", {0.5, 0, 0.5, 0, 1, 0, 0.1, 0, 1}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TouchedArea(c.matrix, twoSideBySide), c.area) << c.what;
}

TEST(TouchDisplayTest, TheDisplayIsTheOneEveryTouchscreenCoversWhole)
{
    struct Case {
        const char* what;
        std::vector<wxRect> touched;
        std::optional<unsigned> display;
    };
    // The index is into `displays`. A rectangle spanning both displays names neither, and a single
    // touchscreen that disagrees or has an empty area is enough for no answer.
    const Case cases[] = {
        {"no touchscreen", {}, std::nullopt},
        {"one on the right display", {{1920, 0, 1920, 1080}}, 1u},
        {"one a pixel off by rounding", {{1919, 0, 1921, 1081}}, 1u},
        {"two on the left display", {{0, 0, 1920, 1080}, {0, 0, 1920, 1080}}, 0u},
        {"one across both", {{0, 0, 3840, 1080}}, std::nullopt},
        {"one on part of a display", {{1920, 0, 960, 1080}}, std::nullopt},
        {"one on each", {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}}, std::nullopt},
        {"one mapped, one not", {{1920, 0, 1920, 1080}, {}}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayUnderTouch(displays, c.touched), c.display) << c.what;
}

}  // namespace
}  // namespace velmora::orvisto
