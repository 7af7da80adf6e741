/*
 * Puts two questions to the X server, each over a connection of its own that closes when the
 * function returns, so no state is kept between calls. Without a display both answer none.
 */
#include "tests/guest/x_screen.h"

#include <memory>

#include <X11/Xlib.h>

namespace guest {
namespace {

using display_ptr = std::unique_ptr<Display, int (*)(Display*)>;

display_ptr open_display()
{
    return display_ptr(XOpenDisplay(nullptr), XCloseDisplay);
}

}  // namespace

std::optional<wxSize> screen_size()
{
    const display_ptr display = open_display();
    if (!display)
        return std::nullopt;
    return wxSize(DisplayWidth(display.get(), 0), DisplayHeight(display.get(), 0));
}

std::optional<wxRect> full_screen_window()
{
    const display_ptr display = open_display();
    if (!display)
        return std::nullopt;
    Display* d = display.get();
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &count))
        return std::nullopt;
    // XQueryTree lists the children from bottom to top, so overwriting an earlier match leaves the
    // topmost covering window. A window smaller than the screen in either direction does not
    // count.
    std::optional<wxRect> found;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
            a.width >= DisplayWidth(d, 0) && a.height >= DisplayHeight(d, 0))
            found = wxRect(a.x, a.y, a.width, a.height);
    }
    XFree(children);
    return found;
}

}  // namespace guest
