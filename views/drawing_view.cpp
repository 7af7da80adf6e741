#include "views/drawing_view.h"

#include <wx/intl.h>

#include "views/elements.h"

namespace velmora::orvisto {

namespace {

const wxPoint hintAt{500, 450};
constexpr int gridColumns = 80;
constexpr int gridRows = 50;

}  // namespace

void DrawDrawingTest(Picture& picture, wxDC* surface, bool showGrid)
{
    if (surface)
        picture.Copy(*surface);
    DrawTitle(picture, _("Drawing Test"));
    picture.DrawText(_("(Press \"C\" to clear)"), hintAt);
    if (showGrid)
        DrawGrid(picture);
}

// A window too small for a step of one pixel gets no lines in that direction: a line on
// every pixel would only blacken it.
void DrawGrid(Picture& picture)
{
    const int w = picture.GetSize().x, h = picture.GetSize().y;
    const int stepX = w / gridColumns, stepY = h / gridRows;
    for (int x = 0; stepX > 0 && x < w; x += stepX)
        picture.DrawLine(wxPoint(x, 0), wxPoint(x, h + 15));
    for (int y = 0; stepY > 0 && y < h; y += stepY)
        picture.DrawLine(wxPoint(0, y), wxPoint(w, y));
}

}  // namespace velmora::orvisto
