/*
 * Lets tests judge the screen by comparing its pixels with a picture painted from a known state.
 * Some functions build a ViewState, PaintedScreen draws one into a bitmap with PaintView, and
 * GrabScreen copies the real screen. ShowsInArea compares the two over a rectangle, and
 * ShownTouchCount uses it to find the count on display by trying candidates.
 */
#include "tests/app/screen_pictures.h"

#include <cstring>
#include <utility>

#include <gtk/gtk.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include "worker/clock.h"
#include "worker/mode.h"

namespace velmora::orvisto::testing {

ViewState SensorScreen(const sim::frame_description& frame, sensor_lists lists, bool hideShield)
{
    ViewState state;
    state.mode = mode_sensor;
    state.connected = true;
    state.sensor.lists = std::move(lists);
    state.sensor.haveInfo = true;
    state.sensor.info.x_count = frame.x_count;
    state.sensor.info.y_count = frame.y_count;
    state.sensor.orientation = frame.layout;
    state.sensor.hideShield = hideShield;
    return state;
}

ViewState ConnectingScreen(std::int64_t seconds, search_state search)
{
    // The connection flag and the mode keep the defaults of ViewState.
    ViewState state;
    state.now = seconds * ticks_per_second;
    state.search = std::move(search);
    return state;
}

search_state NoListedDevice(std::vector<device_ids> present)
{
    search_state state;
    state.seen = search_state::finding::no_listed_device;
    state.present = std::move(present);
    return state;
}

wxImage GrabScreen(const wxRect& area)
{
    GdkPixbuf* pixels = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), area.x, area.y,
                                                   area.width, area.height);
    // The caller gets an invalid image when GDK could not read the area.
    if (!pixels)
        return wxImage();
    wxImage image(area.GetSize());
    // Pixbuf rows may be padded and pixels may carry a fourth byte for alpha, while wxImage packs
    // three bytes a pixel, so source offsets use stride and channels.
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

wxImage PaintedScreen(const ViewState& state, const wxSize& client, const wxSize& visible)
{
    wxBitmap picture(client.x, client.y);
    wxMemoryDC memory(picture);
    memory.SetBackground(*wxWHITE_BRUSH);
    memory.Clear();
    PaintView(memory, state);
    // The bitmap must leave the memory context before it is read.
    memory.SelectObject(wxNullBitmap);
    return picture.ConvertToImage().GetSubImage(wxRect(visible));
}

bool SameImage(const wxImage& a, const wxImage& b)
{
    // The size check comes first because memcmp reads as many bytes from both images as the first
    // one holds.
    return a.GetSize() == b.GetSize() &&
           std::memcmp(a.GetData(), b.GetData(), 3u * a.GetWidth() * a.GetHeight()) == 0;
}

bool ShowsInArea(const wxRect& area, const ViewState& state, wxPoint origin)
{
    // The picture reaches just to the area's far corner: an area at 880,490 of 300 by 60 needs
    // 1180 by 550.
    const wxSize client(area.GetRight() + 1, area.GetBottom() + 1);
    // The origin moves only the grabbed area; the painted picture always starts at 0,0.
    return SameImage(GrabScreen(wxRect(area.GetTopLeft() + origin, area.GetSize())),
                     PaintedScreen(state, client, client).GetSubImage(area));
}

int ShownTouchCount(wxPoint origin)
{
    // Anything else drawn in this area, such as a stroke, makes every candidate differ.
    const wxRect countArea(880, 490, 300, 60);
    for (int count = 0; count < 4; ++count) {
        ViewState state;
        state.mode = mode_drawing;
        state.connected = true;
        state.touchCount = count;
        if (ShowsInArea(countArea, state, origin))
            return count;
    }
    // Counts above three also end here, as does a screen caught before its repaint, so callers
    // poll.
    return -1;
}

}  // namespace velmora::orvisto::testing
