/*
 * Makes a second master pointer on an X connection of its own and keeps the news of it from GTK.
 * The constructor hangs a filter on GDK's event stream, asks the server for the pointer and finds
 * its id by name; the destructor undoes these steps in reverse. The filter hands events to Hides,
 * which counts the ones it drops in m_hidden. That count only grows while GTK's events are being
 * run, and both Announced and the destructor rely on it.
 */
#include "tests/app/unlisted_pointer.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include <X11/extensions/XInput2.h>
#include <gdk/gdkx.h>

#include "tests/views/wx_test_main.h"

namespace velmora::orvisto::testing {

namespace {

constexpr char masterName[] = "orvisto unlisted";

GdkDisplay* GtkDisplay()
{
    return gdk_display_get_default();
}

int DeviceNamed(Display* display, const char* name)
{
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
    int id = 0;
    for (int i = 0; i < count; ++i)
        if (std::strcmp(devices[i].name, name) == 0)
            id = devices[i].deviceid;
    XIFreeDeviceInfo(devices);
    return id;
}

GdkFilterReturn HideFromGtk(GdkXEvent* xevent, GdkEvent*, gpointer self)
{
    return static_cast<UnlistedPointer*>(self)->Hides(xevent) ? GDK_FILTER_REMOVE
                                                              : GDK_FILTER_CONTINUE;
}

}  // namespace

UnlistedPointer::UnlistedPointer() : m_display(XOpenDisplay(nullptr))
{
    int event = 0, error = 0;
    if (!m_display || !XQueryExtension(m_display, "XInputExtension", &m_opcode, &event, &error)) {
        if (m_display)
            XCloseDisplay(m_display);
        throw std::runtime_error("no display with the input extension");
    }
    // With a null window the filter sees the events of every window. It goes in before the pointer
    // is made, as the announcement could otherwise reach GTK first.
    gdk_window_add_filter(nullptr, HideFromGtk, this);
    XIAddMasterInfo add{};
    add.type = XIAddMaster;
    add.name = const_cast<char*>(masterName);
    add.send_core = True;
    add.enable = True;
    XIChangeHierarchy(m_display, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&add), 1);
    XSync(m_display, False);
    // The server makes a pointer and a keyboard from one master name and adds a suffix to each, so
    // the name to look for is "orvisto unlisted pointer".
    m_id = DeviceNamed(m_display, (std::string(masterName) + " pointer").c_str());
    if (m_id == 0) {
        gdk_window_remove_filter(nullptr, HideFromGtk, this);
        XCloseDisplay(m_display);
        throw std::runtime_error("the display made no second pointer");
    }
}

UnlistedPointer::~UnlistedPointer()
{
    XIRemoveMasterInfo remove{};
    remove.type = XIRemoveMaster;
    remove.deviceid = m_id;
    remove.return_mode = XIFloating;
    const int announced = m_hidden;
    XIChangeHierarchy(m_display, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&remove), 1);
    XSync(m_display, False);
    // The removal is announced too. Events run until the count passes the one taken before the
    // request; if the filter went earlier, GTK would receive that announcement.
    RunEventsUntil([&] { return m_hidden > announced; });
    gdk_window_remove_filter(nullptr, HideFromGtk, this);
    XCloseDisplay(m_display);
}

bool UnlistedPointer::Listed() const
{
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GdkDeviceManager* manager = gdk_display_get_device_manager(GtkDisplay());
    G_GNUC_END_IGNORE_DEPRECATIONS
    return gdk_x11_device_manager_lookup(manager, m_id) != nullptr;
}

void UnlistedPointer::MoveTo(int x, int y)
{
    XIWarpPointer(m_display, m_id, None, DefaultRootWindow(m_display), 0, 0, 0, 0, x, y);
    XSync(m_display, False);
}

void UnlistedPointer::MoveCorePointerTo(int x, int y)
{
    int core = 0;
    XIGetClientPointer(m_display, None, &core);
    XIWarpPointer(m_display, core, None, DefaultRootWindow(m_display), 0, 0, 0, 0, x, y);
    XSync(m_display, False);
}

bool UnlistedPointer::Hides(const void* xevent)
{
    const XGenericEventCookie& cookie = static_cast<const XEvent*>(xevent)->xcookie;
    if (cookie.type != GenericEvent || cookie.extension != m_opcode ||
        cookie.evtype != XI_HierarchyChanged)
        return false;
    ++m_hidden;
    return true;
}

}  // namespace velmora::orvisto::testing
