/*
 * Works out which display the touchscreens are mapped to, by comparing two lists of rectangles.
 * One holds the toolkit's displays; the other comes from the X server, where each enabled
 * touchscreen's coordinate matrix is turned into the area it covers. Where the program does not
 * run on an X11 display there is no answer.
 */
#include "app/touch_display.h"

#include <cstring>

#include <gdk/gdk.h>
#include <wx/display.h>
#ifdef GDK_WINDOWING_X11
#include <X11/extensions/XInput2.h>
#include <gdk/gdkx.h>
#endif

namespace velmora::orvisto {

namespace {

#ifdef GDK_WINDOWING_X11
bool IsTouchscreen(const XIDeviceInfo& device)
{
    // Master devices are passed over because they take on the classes of the slave in use, which
    // would count one touchscreen twice.
    if (!device.enabled || (device.use != XISlavePointer && device.use != XIFloatingSlave))
        return false;
    for (int i = 0; i < device.num_classes; ++i) {
        const XIAnyClassInfo* info = device.classes[i];
        // Direct touch means that a contact acts where the finger lies; touchpads report dependent
        // touch and do not count.
        if (info->type == XITouchClass &&
            reinterpret_cast<const XITouchClassInfo*>(info)->mode == XIDirectTouch)
            return true;
    }
    return false;
}

// Where the X server puts the device's touches: the property that `xinput map-to-output`
// and desktops set. Its items come packed, four bytes each.
std::optional<TouchMatrix> MatrixOf(Display* display, int device)
{
    // True asks for existing atoms only: None means that nobody has ever interned the name, so no
    // device can have the property.
    const Atom name = XInternAtom(display, "Coordinate Transformation Matrix", True);
    const Atom floats = XInternAtom(display, "FLOAT", True);
    if (name == None || floats == None)
        return std::nullopt;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length is in four-byte units: 9 of them are 36 bytes, a whole 3 by 3 matrix.
    if (XIGetProperty(display, device, name, 0, 9, False, floats, &type, &format, &count, &after,
                      &data) != Success)
        return std::nullopt;
    std::optional<TouchMatrix> matrix;
    // The call also succeeds when the property is absent or of another type, so all three are
    // checked before 36 bytes are copied.
    if (type == floats && format == 32 && count == 9) {
        matrix.emplace();
        std::memcpy(matrix->data(), data, sizeof(TouchMatrix));
    }
    XFree(data);
    return matrix;
}

std::vector<wxRect> TouchedAreas(Display* display)
{
    const wxSize screen(DisplayWidth(display, DefaultScreen(display)),
                        DisplayHeight(display, DefaultScreen(display)));
    std::vector<wxRect> areas;
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
    for (int i = 0; i < count; ++i) {
        if (!IsTouchscreen(devices[i]))
            continue;
        const std::optional<TouchMatrix> matrix = MatrixOf(display, devices[i].deviceid);
        // A touchscreen without a usable matrix still gets an entry, an empty rectangle, so the
        // list keeps one per touchscreen.
        areas.push_back(matrix ? TouchedArea(*matrix, screen) : wxRect());
    }
    XIFreeDeviceInfo(devices);
    return areas;
}
#endif

}  // namespace

std::optional<unsigned> MappedTouchDisplay()
{
#ifdef GDK_WINDOWING_X11
    GdkDisplay* display = gdk_display_get_default();
    // The macro above only tells that GTK was built with X11; the running display can still be of
    // another backend.
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return std::nullopt;
    std::vector<wxRect> displays;
    // A rectangle's place in this list is its wxDisplay index.
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        displays.push_back(wxDisplay(i).GetGeometry());
    return DisplayUnderTouch(displays, TouchedAreas(gdk_x11_display_get_xdisplay(display)));
#else
    return std::nullopt;
#endif
}

}  // namespace velmora::orvisto
