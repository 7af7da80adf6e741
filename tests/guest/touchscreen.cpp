/*
 * Builds a virtual touchscreen on the kernel's uinput interface and turns lists of contacts into
 * its input events. The constructor declares event types, axes and identity before it creates the
 * device; each report then selects slots, writes their changes and closes with a sync event. Which
 * slots are down is remembered between reports, so that the touch key is sent on changes only.
 */
#include "tests/guest/touchscreen.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace velmora::orvisto::guest {

namespace {

constexpr int unitsPerPixel = 10;
constexpr int unitsPerMillimetre = 40;

// The middle of the pixel: the X server's scaling then lands inside it.
std::int32_t Units(int pixel)
{
    // Pixel 0 gives 5 and pixel 1919 gives 19195, within the axis maximum of 19199.
    return pixel * unitsPerPixel + unitsPerPixel / 2;
}

void Check(int result, const char* what)
{
    if (result < 0)
        throw std::system_error(errno, std::generic_category(), what);
}

void SetUpAxis(int fd, std::uint16_t code, std::int32_t maximum, std::int32_t resolution)
{
    // Zeroed, so the axis minimum, fuzz and flat stay 0.
    uinput_abs_setup setup{};
    setup.code = code;
    setup.absinfo.maximum = maximum;
    setup.absinfo.resolution = resolution;
    Check(ioctl(fd, UI_SET_ABSBIT, code), "UI_SET_ABSBIT");
    Check(ioctl(fd, UI_ABS_SETUP, &setup), "UI_ABS_SETUP");
}

}  // namespace

Touchscreen::Touchscreen() : m_fd(open("/dev/uinput", O_WRONLY | O_CLOEXEC))
{
    // Outside the try, as a failed open leaves no descriptor to close.
    Check(m_fd, "/dev/uinput");
    try {
        Check(ioctl(m_fd, UI_SET_EVBIT, EV_SYN), "UI_SET_EVBIT");
        Check(ioctl(m_fd, UI_SET_EVBIT, EV_KEY), "UI_SET_EVBIT");
        Check(ioctl(m_fd, UI_SET_KEYBIT, BTN_TOUCH), "UI_SET_KEYBIT");
        Check(ioctl(m_fd, UI_SET_EVBIT, EV_ABS), "UI_SET_EVBIT");
        Check(ioctl(m_fd, UI_SET_PROPBIT, INPUT_PROP_DIRECT), "UI_SET_PROPBIT");
        const std::int32_t width = screenWidth * unitsPerPixel - 1;
        const std::int32_t height = screenHeight * unitsPerPixel - 1;
        SetUpAxis(m_fd, ABS_X, width, unitsPerMillimetre);
        SetUpAxis(m_fd, ABS_Y, height, unitsPerMillimetre);
        SetUpAxis(m_fd, ABS_MT_SLOT, slots - 1, 0);
        SetUpAxis(m_fd, ABS_MT_TRACKING_ID, 0xFFFF, 0);
        SetUpAxis(m_fd, ABS_MT_POSITION_X, width, unitsPerMillimetre);
        SetUpAxis(m_fd, ABS_MT_POSITION_Y, height, unitsPerMillimetre);

        uinput_setup setup{};
        setup.id.bustype = BUS_USB;
        setup.id.vendor = 0x1209;
        setup.id.product = 0x0002;
        std::strncpy(setup.name, "Orvisto guest touchscreen", UINPUT_MAX_NAME_SIZE - 1);
        Check(ioctl(m_fd, UI_DEV_SETUP, &setup), "UI_DEV_SETUP");
        Check(ioctl(m_fd, UI_DEV_CREATE), "UI_DEV_CREATE");
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the descriptor is closed
        // here.
        close(m_fd);
        throw;
    }
}

Touchscreen::~Touchscreen()
{
    ioctl(m_fd, UI_DEV_DESTROY);
    close(m_fd);
}

void Touchscreen::Emit(std::uint16_t type, std::uint16_t code, std::int32_t value)
{
    input_event event{};
    event.type = type;
    event.code = code;
    event.value = value;
    if (write(m_fd, &event, sizeof event) != static_cast<ssize_t>(sizeof event))
        throw std::system_error(errno, std::generic_category(), "writing to /dev/uinput");
}

// The first finger down also moves the single-touch axes, as a touchscreen's own
// emulation of a pointer does.
void Touchscreen::Report(const std::vector<Contact>& contacts)
{
    // Taken before the loop changes m_down, to compare with the state after it.
    const bool anyDown = std::any_of(m_down.begin(), m_down.end(), [](bool down) { return down; });
    bool pointerMoved = false;
    for (const Contact& contact : contacts) {
        if (contact.slot < 0 || contact.slot >= slots)
            throw std::out_of_range("no such slot");
        // The multi-touch events that follow apply to this slot until another is selected.
        Emit(EV_ABS, ABS_MT_SLOT, contact.slot);
        if (contact.action == Contact::Up) {
            // An id of -1 ends the slot's contact; no position goes with it.
            Emit(EV_ABS, ABS_MT_TRACKING_ID, -1);
            m_down[contact.slot] = false;
            continue;
        }
        if (contact.action == Contact::Down) {
            // A fresh id marks a new contact, while a Move sends none and so continues the slot's
            // current one.
            Emit(EV_ABS, ABS_MT_TRACKING_ID, m_nextTrackingId++);
            m_down[contact.slot] = true;
        }
        Emit(EV_ABS, ABS_MT_POSITION_X, Units(contact.x));
        Emit(EV_ABS, ABS_MT_POSITION_Y, Units(contact.y));
        // The report's first contact that is not a lift sets the pointer: with slots 0 and 1 both
        // moving, the one listed first.
        if (!pointerMoved) {
            Emit(EV_ABS, ABS_X, Units(contact.x));
            Emit(EV_ABS, ABS_Y, Units(contact.y));
            pointerMoved = true;
        }
    }
    const bool nowDown = std::any_of(m_down.begin(), m_down.end(), [](bool down) { return down; });
    // With two fingers down, lifting one sends no key event; lifting the second sends 0.
    if (nowDown != anyDown)
        Emit(EV_KEY, BTN_TOUCH, nowDown ? 1 : 0);
    Emit(EV_SYN, SYN_REPORT, 0);
}

}  // namespace velmora::orvisto::guest
