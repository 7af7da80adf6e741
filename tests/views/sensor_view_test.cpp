/*
 * Checks the sensor screen through its recorded texts and lines: the lists of dead LEDs, a marker
 * at the edge for each, and the verdict. The tests start from Frame20x30() and change one thing,
 * then run either the whole screen or just its list or marker part. LED indexes count from 0
 * through the Y axis and on into the X axis, while the numbers shown count from 1 on each axis.
 * The last tests cover orientation, which moves markers to other edges.
 */
#include <gtest/gtest.h>

#include "tests/views/picture_ops.h"
#include "views/orientation.h"
#include "views/sensor_view.h"

namespace velmora::orvisto {
namespace {

using testing::LineList;
using testing::Lines;
using testing::TextList;
using testing::Texts;

const wxSize screen(1920, 1080);

Picture Blank()
{
    return Picture(*wxNORMAL_FONT, *wxBLACK, screen);
}

// 20 LEDs on the Y axis, 30 on the X axis; the first and last LED of each axis dead.
SensorViewState Frame20x30()
{
    SensorViewState view;
    view.haveInfo = true;
    view.info.y_count = 20;
    view.info.x_count = 30;
    // With 20 LEDs on Y, indexes 0 to 19 are Y and 20 to 49 are X. Sender 19 is thus number 20 on
    // Y, and sender 20 is number 1 on X.
    view.lists.senders = {19, 20};
    // Receiver 0 is number 1 on Y; receiver 49 is 49 - 20 + 1 = number 30 on X.
    view.lists.receivers = {0, 49};
    view.hideShield = true;
    // Matches no LED, so although hiding is on, nothing is hidden unless a test replaces this.
    view.isShield = [](bool, std::uint32_t) { return false; };
    return view;
}

TEST(SensorView, ListsAndMarksEachDeadLedOnItsAxisAndEdge)
{
    Picture picture = Blank();
    DrawSensorDiagnosis(picture, Frame20x30());

    // The order is that of drawing: title, lists, markers, and the verdict last although it stands
    // higher up. The positions fit LEDs spread evenly with a gap at both ends: 20 on Y make 21
    // gaps of 1078 / 21, about 51.3 pixels, counted from the bottom, so number 1 is at y 1027 and
    // number 20 at y 52.
    EXPECT_EQ(Texts(picture), (TextList{
                                  {"Diagnose LED Sensor", {500, 350}},
                                  {"Bad Receivers Count: 2 Bad Senders Count: 2", {500, 500}},
                                  {"Numbers of Bad Senders on X-axis: 1, ", {500, 550}},
                                  {"Numbers of Bad Senders on Y-axis: 20, ", {500, 600}},
                                  {"Numbers of Bad Receivers on X-axis: 30, ", {500, 650}},
                                  {"Numbers of Bad Receivers on Y-axis: 1, ", {500, 700}},
                                  {"20", {1588, 52}},   // top of the right edge, pointing left
                                  {"1", {62, 748}},     // left of the bottom edge, pointing up
                                  {"1", {331, 1027}},   // bottom of the left edge, pointing right
                                  {"30", {1857, 331}},  // right of the top edge, pointing down
                                  {"NG", {500, 430}},
                              }));
    // Each line starts at its edge and runs 300 pixels inward; the number stands 30 pixels further
    // on, as in 1918, 1618 and 1588.
    EXPECT_EQ(Lines(picture), (LineList{
                                  {{1918, 52}, {1618, 52}},
                                  {{62, 1078}, {62, 778}},
                                  {{1, 1027}, {301, 1027}},
                                  {{1857, 1}, {1857, 301}},
                              }));
}

TEST(SensorView, HeadingOfAnAxisWithoutNumbersStillShows)
{
    SensorViewState view = Frame20x30();
    // Both senders are on Y, so the X heading has nothing to list but still shows. The empty
    // receiver list gets no headings at all, only its zero count.
    view.lists.senders = {3, 17};
    view.lists.receivers = {};
    Picture picture = Blank();
    DrawBadSensorLists(picture, view.info, view.lists);

    EXPECT_EQ(Texts(picture), (TextList{
                                  {"Bad Receivers Count: 0 Bad Senders Count: 2", {500, 500}},
                                  {"Numbers of Bad Senders on X-axis: ", {500, 550}},
                                  {"Numbers of Bad Senders on Y-axis: 4, 18, ", {500, 600}},
                              }));
}

TEST(SensorView, NothingDeadDrawsZeroCountsNoMarkersAndOk)
{
    SensorViewState view = Frame20x30();
    view.lists = {};
    Picture picture = Blank();
    DrawSensorDiagnosis(picture, view);

    EXPECT_EQ(Texts(picture), (TextList{
                                  {"Diagnose LED Sensor", {500, 350}},
                                  {"Bad Receivers Count: 0 Bad Senders Count: 0", {500, 500}},
                                  {"OK", {500, 430}},
                              }));
    EXPECT_TRUE(Lines(picture).empty());
}

TEST(SensorView, ControllerGoneBeforeTheCopyLeavesOnlyTheTitle)
{
    SensorViewState view = Frame20x30();
    // The lists still name dead LEDs, but without the frame's counts they cannot be assigned to
    // axes, so neither counts, markers nor a verdict may appear.
    view.haveInfo = false;
    Picture picture = Blank();
    DrawSensorDiagnosis(picture, view);

    EXPECT_EQ(Texts(picture), (TextList{{"Diagnose LED Sensor", {500, 350}}}));
}

TEST(SensorView, ShieldLedsGetNoMarkerWhileHidden)
{
    SensorViewState view = Frame20x30();
    // Index 19 is a shield LED on the sender side only; the flag keeps a receiver of the same
    // index visible.
    view.isShield = [](bool senderAxis, std::uint32_t index) { return senderAxis && index == 19; };
    // Changes the shared view, so each call has to set hideShield itself. Four LEDs are dead, and
    // hiding the one shield LED leaves three lines.
    const auto markerLines = [&](bool hide) {
        view.hideShield = hide;
        Picture picture = Blank();
        DrawSensorMarkers(picture, view, wxRect(1, 1, 1918, 1078));
        return Lines(picture).size();
    };
    EXPECT_EQ(markerLines(true), 3u);
    EXPECT_EQ(markerLines(false), 4u);
}

// A list taken from an earlier, larger frame may still name LEDs this frame lacks.
TEST(SensorView, IndexBeyondTheFrameIsListedButNotMarked)
{
    SensorViewState view = Frame20x30();
    // 50 is the first index past the frame's 0 to 49. The other exceeds the signed 32-bit range,
    // so as an int it could turn negative and slip past a check of the upper bound.
    view.lists.senders = {50, 4000000000u};
    view.lists.receivers = {};
    Picture picture = Blank();
    DrawSensorMarkers(picture, view, wxRect(1, 1, 1918, 1078));
    EXPECT_TRUE(Lines(picture).empty());
}

TEST(SensorView, MarkersFollowTheOrientation)
{
    // Unturned, this marker runs from (1918, 52) to (1618, 52). Orientation 2 mirrors both axes in
    // 1920 by 1080, giving (2, 1028) and (302, 1028). Orientation 7 swaps the axes and scales
    // them: x is 52 * 1920 / 1080 = 92, and y is 1918 * 1080 / 1920 = 1078, so the line shrinks
    // from 300 to 168 pixels.
    const struct {
        std::uint8_t orientation;
        LineList lines;
        TextList texts;
    } cases[] = {
        {2, {{{2, 1028}, {302, 1028}}}, {{"20", {332, 1028}}}},
        {7, {{{92, 1078}, {92, 910}}}, {{"20", {92, 893}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.orientation});
        SensorViewState view = Frame20x30();
        view.orientation = c.orientation;
        Picture picture = Blank();
        // The marker takes the number counted from 1, not the index: 20 here is the last LED on Y,
        // the one with index 19.
        DrawSensorMarker(picture, 20, view.info, wxRect(1, 1, 1918, 1078), true, c.orientation);
        EXPECT_EQ(Lines(picture), c.lines);
        EXPECT_EQ(Texts(picture), c.texts);
    }
}

TEST(OrientPoint, MirrorsThenSwapsAxesForEachOrientation)
{
    // Width and height differ, so a swap without scaling would show. Orientation 1 mirrors x: 1000
    // - 100 = 900. Orientation 4 also swaps: x becomes 200 * 1000 / 500 = 400, and y becomes 900 *
    // 500 / 1000 = 450. Values past 7, such as 8 and 255, leave the point as it is.
    const struct {
        int orientation;
        wxPoint expected;
    } cases[] = {
        {0, {100, 200}}, {1, {900, 200}}, {2, {900, 300}}, {3, {100, 300}}, {4, {400, 450}},
        {5, {601, 450}}, {6, {601, 50}},  {7, {400, 50}},  {8, {100, 200}}, {255, {100, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        // OrientPoint changes the point in place, so every case needs a new one.
        wxPoint point(100, 200);
        OrientPoint(point, 1000, 500, static_cast<std::uint8_t>(c.orientation));
        EXPECT_EQ(point, c.expected);
    }
}

}  // namespace
}  // namespace velmora::orvisto
