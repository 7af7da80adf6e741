#include "app/screen_paint.h"

#include <wx/dcmemory.h>

namespace velmora::orvisto {

// Drawn into a memory bitmap and copied in one blit, which is what keeps the window from
// flickering.
void PaintWhole(wxDC& screen, const std::function<void(wxDC&)>& draw)
{
    const wxSize size = screen.GetSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    wxBitmap buffer(size.x, size.y);
    wxMemoryDC memory(buffer);
    draw(memory);
    screen.Blit(0, 0, size.x, size.y, &memory, 0, 0, wxCOPY, false);
}

}  // namespace velmora::orvisto
