/*
 * Keeps the latest segment of each touch contact in a map keyed by the contact's identifier. A
 * move turns the stored end into the new start, so successive segments join into one line.
 */
#include "app/stroke_set.h"

#include <cstddef>

#include <wx/dc.h>
#include <wx/pen.h>

namespace velmora::orvisto {

namespace {

// Runs over the program's whole life: never reset, shared by every set.
std::size_t colourCursor = 0;

std::uint32_t NextColour()
{
    const std::uint32_t colour = StrokeSet::palette[colourCursor];
    // Wraps after the last entry: with seven colours, index 6 is followed by 0, so the read above
    // stays inside the palette.
    colourCursor = (colourCursor + 1) % StrokeSet::palette.size();
    return colour;
}

}  // namespace

void Stroke::Draw(wxDC& dc) const
{
    const wxPen kept = dc.GetPen();
    dc.SetPen(wxPen(wxColour(static_cast<unsigned long>(colour)), width, wxPENSTYLE_SOLID));
    dc.DrawLine(px, py, x, y);
    dc.SetPen(kept);
}

void StrokeSet::AddStroke(std::int32_t id, std::int32_t x, std::int32_t y)
{
    const std::uint32_t colour = NextColour();
    // Start and end coincide, so the contact's first move draws from here.
    m_strokes.try_emplace(id, Stroke{id, x, y, x, y, colour});
}

const Stroke* StrokeSet::MoveStroke(std::int32_t id, std::int32_t x, std::int32_t y)
{
    const auto found = m_strokes.find(id);
    if (found == m_strokes.end()) {
        AddStroke(id, x, y);
        return nullptr;
    }
    Stroke& stroke = found->second;
    stroke.id = id;
    // The old end must be saved before x and y are overwritten.
    stroke.px = stroke.x;
    stroke.py = stroke.y;
    stroke.x = x;
    stroke.y = y;
    return &stroke;
}

void StrokeSet::RemoveStroke(std::int32_t id)
{
    m_strokes.erase(id);
}

}  // namespace velmora::orvisto
