/*
 * Filters X input events ahead of GDK and removes those whose device or source GDK's device
 * manager cannot find. DropUnknown is the callback that GDK runs; it passes the event to Drops,
 * which reads the device numbers and looks both up. GDK holds the object's address for as long as
 * the filter is installed, so the destructor has to take it out again with the same function and
 * pointer.
 */
#include "app/linux/unknown_devices.h"

#include <optional>
#include <utility>

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <X11/extensions/XInput2.h>
#include <gdk/gdkx.h>
#endif

namespace velmora::orvisto {

namespace {

#ifdef GDK_WINDOWING_X11
using Devices = std::pair<int, int>;  // the device, and the physical source behind it

// The cookie's data is untyped, so Event must be the struct that belongs to its evtype; nothing
// here checks the cast.
template <typename Event>
Devices NamedBy(const XGenericEventCookie& cookie)
{
    const auto* event = static_cast<const Event*>(cookie.data);
    return {event->deviceid, event->sourceid};
}

// The devices an input event names; none for other events.
std::optional<Devices> NamedDevices(const XGenericEventCookie& cookie)
{
    switch (cookie.evtype) {
    case XI_KeyPress:
    case XI_KeyRelease:
    case XI_ButtonPress:
    case XI_ButtonRelease:
    case XI_Motion:
    case XI_TouchBegin:
    case XI_TouchUpdate:
    case XI_TouchEnd:
        return NamedBy<XIDeviceEvent>(cookie);
    // Xlib declares the leave and focus events as the same struct as XIEnterEvent, so one cast
    // serves all four.
    case XI_Enter:
    case XI_Leave:
    case XI_FocusIn:
    case XI_FocusOut:
        return NamedBy<XIEnterEvent>(cookie);
    // Device hierarchy changes end here too and must pass, since GDK learns of new devices from
    // them.
    default:
        return std::nullopt;
    }
}

// The device manager is GTK 3's only lookup by the server's device number.
bool Listed(GdkDisplay* display, int device)
{
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GdkDeviceManager* manager = gdk_display_get_device_manager(display);
    G_GNUC_END_IGNORE_DEPRECATIONS
    return gdk_x11_device_manager_lookup(manager, device) != nullptr;
}
#endif

GdkFilterReturn DropUnknown(GdkXEvent* xevent, GdkEvent*, gpointer self)
{
    return static_cast<const UnknownDeviceFilter*>(self)->Drops(xevent) ? GDK_FILTER_REMOVE
                                                                        : GDK_FILTER_CONTINUE;
}

}  // namespace

UnknownDeviceFilter::UnknownDeviceFilter(GdkDisplay* display) : m_display(display)
{
#ifdef GDK_WINDOWING_X11
    int opcode = 0, event = 0, error = 0;
    // Returning early leaves m_inputOpcode at 0, which the destructor reads as no filter to
    // remove. Extension opcodes start at 128, so 0 cannot be a real one.
    if (!GDK_IS_X11_DISPLAY(display) ||
        !XQueryExtension(gdk_x11_display_get_xdisplay(display), "XInputExtension", &opcode,
                         &event, &error))
        return;
    m_inputOpcode = opcode;
    // A null window makes the filter see the events of every window.
    gdk_window_add_filter(nullptr, DropUnknown, this);
#endif
}

UnknownDeviceFilter::~UnknownDeviceFilter()
{
    if (m_inputOpcode != 0)
        gdk_window_remove_filter(nullptr, DropUnknown, this);
}

bool UnknownDeviceFilter::Drops(const void* xevent) const
{
#ifdef GDK_WINDOWING_X11
    const XGenericEventCookie& cookie = static_cast<const XEvent*>(xevent)->xcookie;
    // Without fetched data there is no device number to read, so such an event is let through.
    if (cookie.type != GenericEvent || cookie.extension != m_inputOpcode || !cookie.data)
        return false;
    const std::optional<Devices> named = NamedDevices(cookie);
    // Both numbers must be listed: an event from master pointer 2, listed, with source 12, not
    // listed, is dropped.
    return named && !(Listed(m_display, named->first) && Listed(m_display, named->second));
#else
    static_cast<void>(xevent);
    return false;
#endif
}

}  // namespace velmora::orvisto
