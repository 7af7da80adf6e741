/*
 * Compares what the display server shows with what the views would paint for a given state. One
 * helper reads a rectangle of the root window into an image, the other paints a state into an
 * off-screen bitmap; the area check compares the two byte for byte, and the touch count is found
 * by trying states until one matches.
 */
#include "tests/app/shown_screen.h"

#include <algorithm>
#include <cstring>

#include <gdk/gdk.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include "worker/mode.h"

namespace velmora::orvisto::testing {

wxImage ScreenPixels(const wxRect& area)
{
    GdkPixbuf* pixels = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), area.x, area.y,
                                                   area.width, area.height);
    // A failed read becomes an invalid image, which ShowsInArea takes as no match.
    if (!pixels)
        return wxImage();
    wxImage image(area.GetSize());
    // Pixbuf rows may be padded and may carry an alpha channel, while wxImage packs three bytes
    // per pixel, so the source is addressed by stride and channel count and three bytes of each
    // pixel are copied.
    const int stride = gdk_pixbuf_get_rowstride(pixels);
    const int channels = gdk_pixbuf_get_n_channels(pixels);
    const guchar* from = gdk_pixbuf_get_pixels(pixels);
    unsigned char* to = image.GetData();
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x, to += 3)
            std::memcpy(to, from + y * stride + x * channels, 3);
    g_object_unref(pixels);
    return image;
}

wxImage ViewPixels(const ViewState& state, const wxSize& size)
{
    wxBitmap picture(size.x, size.y);
    wxMemoryDC memory(picture);
    memory.SetBackground(*wxWHITE_BRUSH);
    memory.Clear();
    PaintView(memory, state);
    // The bitmap is released from the DC so that the finished drawing can be read from it.
    memory.SelectObject(wxNullBitmap);
    return picture.ConvertToImage();
}

bool ShowsInArea(const wxRect& area, const ViewState& state)
{
    // The views paint from the origin, so the bitmap must reach the area's far edge: for x 880 and
    // width 300, GetRight() is 1179 and the bitmap 1180 wide.
    const wxImage drawn =
        ViewPixels(state, wxSize(area.GetRight() + 1, area.GetBottom() + 1)).GetSubImage(area);
    const wxImage shown = ScreenPixels(area);
    return shown.IsOk() &&
           std::equal(drawn.GetData(), drawn.GetData() + 3 * area.width * area.height,
                      shown.GetData());
}

int ShownTouchCount()
{
    const wxRect countArea(880, 490, 300, 60);
    for (int count = 0; count < 4; ++count) {
        ViewState state;
        state.mode = mode_drawing;
        state.connected = true;
        state.touchCount = count;
        if (ShowsInArea(countArea, state))
            return count;
    }
    return -1;
}

}  // namespace velmora::orvisto::testing
