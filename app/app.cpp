#include "app/app.h"

#include "app/frame.h"
#include "app/translation.h"
#ifdef __WXGTK__
#include "app/linux/quit_signals.h"
#endif

namespace velmora::orvisto {

App::App()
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
    m_frame = new Frame("Orvisto");
    m_frame->Show();
    return true;
}

}  // namespace velmora::orvisto
