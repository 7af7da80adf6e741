#pragma once

#include <optional>

#include <wx/app.h>
#include <wx/intl.h>

namespace velmora::orvisto {

class Frame;

class App : public wxApp {
public:
    // `monitor`: the display to open full screen on; none, the one the touchscreens are
    // mapped to where the system tells it, else the one the window manager gives.
    explicit App(std::optional<unsigned> monitor = std::nullopt);
    bool OnInit() override;

private:
    std::optional<unsigned> m_monitor;
    Frame* m_frame = nullptr;  // owned by the toolkit, as every top-level window
    wxLocale m_locale;
};

}  // namespace velmora::orvisto
