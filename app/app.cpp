#include "app/app.h"

#include <stdexcept>

#include "app/frame.h"
#include "app/touch_display.h"
#include "app/translation.h"
#ifdef __WXGTK__
#include "app/linux/quit_signals.h"
#endif

namespace velmora::orvisto {

App::App(std::optional<unsigned> monitor) : m_monitor(monitor)
{
    LoadTranslation(m_locale);
}

bool App::OnInit()
{
    if (!wxApp::OnInit())
        return false;
#ifdef __WXGTK__
    CloseOnQuitSignals();
#endif
    if (!m_monitor)
        m_monitor = MappedTouchDisplay();
    // The frame refuses to come up without the system's touch input, after telling the
    // user; the program then ends as if it had never started a window.
    try {
        m_frame = new Frame("Orvisto", m_monitor);
    } catch (const std::runtime_error&) {
        return false;
    }
    m_frame->Show();
    return true;
}

}  // namespace velmora::orvisto
