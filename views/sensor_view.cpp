/*
 * Records the sensor diagnosis: bad senders and receivers as numbers per axis, as arrows along the
 * edges, and as a verdict. Both lists hold LED indices with the Y axis first, from 0 to y_count -
 * 1, and the X axis after it, so the axes are split at y_count. Markers are worked out for the
 * unturned picture and go through the orientation functions when recorded, while the lists and the
 * verdict stay at fixed points.
 */
#include "views/sensor_view.h"

#include <wx/intl.h>

#include "views/elements.h"
#include "views/orientation.h"

namespace velmora::orvisto {

namespace {

const wxPoint countAt{500, 500};
const wxPoint sendersXAt{500, 550};
const wxPoint sendersYAt{500, 600};
const wxPoint receiversXAt{500, 650};
const wxPoint receiversYAt{500, 700};
constexpr int arrowLength = 300;
constexpr int labelOffset = 30;

// One list as two lines, the X axis first: each heading, then every number of its axis
// (1-based within the axis) followed by a comma and a blank.
void DrawAxisLists(Picture& picture, const std::vector<std::uint32_t>& indices,
                   std::uint32_t yCount, const wxString& xHeading, const wxString& yHeading,
                   wxPoint xAt, wxPoint yAt)
{
    wxString xText = xHeading, yText = yHeading;
    for (const std::uint32_t s : indices) {
        // With a yCount of 40, index 39 becomes 40 on the Y line and index 40 becomes 1 on the X
        // line.
        if (s >= yCount)
            xText += wxString::Format("%d, ", static_cast<int>(s - yCount + 1));
        else
            yText += wxString::Format("%d, ", static_cast<int>(s + 1));
    }
    // Both lines are drawn even when one axis has no numbers; its heading then stands alone.
    picture.DrawText(xText, xAt);
    picture.DrawText(yText, yAt);
}

}  // namespace

wxPoint SensorPosition(std::uint32_t index, bool senderSide, const wxRect& rect,
                       const DeviceInfo& info)
{
    const double X = info.x_count, Y = info.y_count;
    const double rx = rect.x, ry = rect.y, rw = rect.width, rh = rect.height;
    if (index < info.y_count) {
        const double x = senderSide ? rx + rw - 1 : rx;
        // The added 1 in the divisor leaves the gap at both ends. With y_count 3 and a rectangle
        // 400 high starting at 0, indices 0, 1 and 2 sit at 300, 200 and 100.
        const double y = ry + rh * (1 - (index + 1.0) / (Y + 1));
        return wxPoint(static_cast<int>(x), static_cast<int>(y));
    }
    // Subtracting Y makes the place count from 1 within the X axis: with y_count 3 and x_count 4,
    // index 3 sits at one fifth of the width.
    const double x = rx + rw * (index + 1.0 - Y) / (X + 1);
    const double y = senderSide ? ry + rh - 1 : ry;
    return wxPoint(static_cast<int>(x), static_cast<int>(y));
}

void DrawBadSensorLists(Picture& picture, const DeviceInfo& info, const sensor_lists& lists)
{
    picture.DrawText(wxString::Format(_("Bad Receivers Count: %d Bad Senders Count: %d"),
                                      static_cast<int>(lists.receivers.size()),
                                      static_cast<int>(lists.senders.size())),
                     countAt);
    // An empty list gets no headings; the count above already shows its 0.
    if (!lists.senders.empty())
        DrawAxisLists(picture, lists.senders, info.y_count, _("Numbers of Bad Senders on X-axis: "),
                      _("Numbers of Bad Senders on Y-axis: "), sendersXAt, sendersYAt);
    if (!lists.receivers.empty())
        DrawAxisLists(picture, lists.receivers, info.y_count,
                      _("Numbers of Bad Receivers on X-axis: "),
                      _("Numbers of Bad Receivers on Y-axis: "), receiversXAt, receiversYAt);
}

void DrawSensorMarker(Picture& picture, std::uint32_t number, const DeviceInfo& info,
                      const wxRect& rect, bool senderSide, std::uint8_t orientation)
{
    // The number counts from 1, so y_count itself is still on the Y axis.
    const bool onY = number <= info.y_count;
    const std::uint32_t base = onY ? 0 : info.y_count;
    const int sign = senderSide ? 1 : -1;
    // Arrows run inward from the edge: a sender's goes left from the right edge or up from the
    // bottom, a receiver's the opposite way.
    const wxPoint arrow = onY ? wxPoint(-arrowLength * sign, 0) : wxPoint(0, -arrowLength * sign);
    const wxPoint label = onY ? wxPoint(-labelOffset * sign, 0) : wxPoint(0, -labelOffset * sign);

    // The number must be at least 1, as an unsigned 0 would wrap around here.
    const wxPoint p = SensorPosition(number - 1, senderSide, rect, info);
    const wxPoint q = p + arrow;
    DrawOrientedLine(picture, p, q, orientation);
    DrawOrientedText(picture, wxString::Format("%d", static_cast<int>(number - base)), q + label,
                     orientation);
}

// An index beyond the frame's LEDs belongs to a list of an earlier connection that the
// next tick replaces: it has no place on this frame's edges.
void DrawSensorMarkers(Picture& picture, const SensorViewState& view, const wxRect& rect)
{
    // Added in 64 bits, because the sum of two 32-bit counts could wrap and make valid indices
    // look out of range.
    const std::uint64_t leds = std::uint64_t{view.info.x_count} + view.info.y_count;
    const auto mark = [&](const std::vector<std::uint32_t>& indices, bool senderSide) {
        for (const std::uint32_t s : indices) {
            // The range test comes first, so isShield is asked only about LEDs of this frame. An
            // unset isShield hides nothing.
            if (s >= leds || (view.hideShield && view.isShield && view.isShield(senderSide, s)))
                continue;
            DrawSensorMarker(picture, s + 1, view.info, rect, senderSide, view.orientation);
        }
    };
    mark(view.lists.senders, true);
    mark(view.lists.receivers, false);
}

void DrawSensorDiagnosis(Picture& picture, const SensorViewState& view)
{
    DrawTitle(picture, _("Diagnose LED Sensor"));
    wxRect rect(wxPoint(0, 0), picture.GetSize());
    rect.Deflate(1, 1);
    // Without a description the axes cannot be split nor the LEDs placed, so the title stands
    // alone, without a verdict.
    if (!view.haveInfo)
        return;
    DrawBadSensorLists(picture, view.info, view.lists);
    DrawSensorMarkers(picture, view, rect);
    // The verdict reads the whole lists: a bad LED whose marker is hidden as a shield still gives
    // "NG".
    DrawVerdict(picture, !view.lists.senders.empty() || !view.lists.receivers.empty());
}

}  // namespace velmora::orvisto
