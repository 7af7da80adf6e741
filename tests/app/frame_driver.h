#pragma once

#include <memory>
#include <optional>

#include <wx/image.h>
#include <wx/weakref.h>

#include "app/frame.h"
#include "sim/source.h"
#include "tests/app/screen_pictures.h"
#include "views/draw_view.h"

namespace velmora::orvisto::testing {

// The program's main window, shown full screen on display `monitor` (none: the first),
// with virtual touch frames in place of the system's HID devices. Drives it as a user
// does: menu commands and keys.
class FrameDriver {
public:
    explicit FrameDriver(std::optional<unsigned> monitor = std::nullopt);
    ~FrameDriver();
    FrameDriver(const FrameDriver&) = delete;
    FrameDriver& operator=(const FrameDriver&) = delete;

    std::shared_ptr<sim::touch_frame> Plug(const sim::frame_description& description);
    // The virtual HID devices, for devices that are not touch frames.
    sim::source& Devices() { return m_devices.get(); }
    Frame& Window() { return *m_frame; }
    bool Closed() const { return !m_frame; }

    // The command of the menu item whose text (before the tab) is `text`.
    void Command(const wxString& text);
    // Pressed and released through the display server, as a keyboard does.
    void Key(int keyCode, int modifiers = 0);
    // The Mode menu's checked item, as the menu would show it now.
    wxString CheckedMode();

    // The client area as it is on the screen.
    wxImage Grab() const;
    // What the views paint for `state` on a client area of this size.
    wxImage Expected(const ViewState& state) const;
    bool Shows(const ViewState& state) const
    {
        return Grab().IsOk() && SameImage(Grab(), Expected(state));
    }

private:
    wxSize Visible() const;

    sim::scoped_source m_devices;
    wxRect m_display;
    wxWeakRef<Frame> m_frame;
};

}  // namespace velmora::orvisto::testing
