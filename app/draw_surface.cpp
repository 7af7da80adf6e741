#include "app/draw_surface.h"

#include <algorithm>

#include <wx/dcmemory.h>
#include <wx/display.h>

namespace velmora::orvisto {

namespace {

// Width and height are each the largest of any mode, even when no one mode has both, and
// never less than the screen's own: a system may list only modes below the one in use
// (wine lists none above 1024x768), and strokes beyond the surface would be lost.
wxSize LargestMode(const wxDisplay& display)
{
    wxSize largest = display.GetGeometry().GetSize();
    const wxArrayVideoModes modes = display.GetModes();
    for (size_t i = 0; i < modes.size(); ++i) {
        largest.x = std::max(largest.x, modes[i].GetWidth());
        largest.y = std::max(largest.y, modes[i].GetHeight());
    }
    return largest;
}

}  // namespace

DrawSurface::DrawSurface() = default;

DrawSurface::~DrawSurface()
{
    Release();
}

bool DrawSurface::Create(const wxDisplay& display)
{
    const wxSize size = LargestMode(display);
    if (size.x <= 0 || size.y <= 0 || !m_bitmap.Create(size) || !m_bitmap.IsOk()) {
        m_bitmap = wxNullBitmap;
        return false;
    }
    m_dc = std::make_unique<wxMemoryDC>(m_bitmap);
    m_dc->SetBackground(*wxWHITE_BRUSH);
    m_dc->Clear();
    return true;
}

void DrawSurface::Release()
{
    m_dc.reset();
    m_bitmap = wxNullBitmap;
}

void DrawSurface::Recreate(const wxDisplay& display)
{
    Release();
    Create(display);
}

wxDC* DrawSurface::GetDC() const
{
    return m_dc.get();
}

wxSize DrawSurface::GetSize() const
{
    return m_bitmap.IsOk() ? m_bitmap.GetSize() : wxSize(0, 0);
}

}  // namespace velmora::orvisto
