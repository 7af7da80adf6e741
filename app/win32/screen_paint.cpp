#include "app/screen_paint.h"

#include <wx/dcmemory.h>

namespace velmora::orvisto {

// Drawn into a memory bitmap and copied in one blit, which is what keeps the window from
// flickering. The bitmap is the size of the part to paint, not of the window: a stroke's
// few pixels would otherwise cost a whole screen's bitmap on every move.
void PaintWhole(wxDC& screen, const wxRect& update, const std::function<void(wxDC&)>& draw)
{
    const wxRect area = update.Intersect(wxRect(screen.GetSize()));
    if (area.IsEmpty())
        return;
    wxBitmap buffer(area.width, area.height);
    wxMemoryDC memory(buffer);
    memory.SetDeviceOrigin(-area.x, -area.y);
    draw(memory);
    screen.Blit(area.x, area.y, area.width, area.height, &memory, area.x, area.y, wxCOPY, false);
}

}  // namespace velmora::orvisto
