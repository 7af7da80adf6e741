#include "app/linux/quit_signals.h"

#include <csignal>

#include <glib-unix.h>
#include <wx/app.h>
#include <wx/window.h>

namespace velmora::orvisto {

namespace {

gboolean CloseTopWindow(gpointer)
{
    if (!wxTheApp)
        return G_SOURCE_CONTINUE;
    if (wxWindow* top = wxTheApp->GetTopWindow())
        top->Close();
    // The closed window is deleted at idle time, which no event of the toolkit's own may
    // come to start.
    wxTheApp->WakeUpIdle();
    return G_SOURCE_CONTINUE;
}

}  // namespace

void CloseOnQuitSignals()
{
    g_unix_signal_add(SIGINT, CloseTopWindow, nullptr);
    g_unix_signal_add(SIGTERM, CloseTopWindow, nullptr);
}

}  // namespace velmora::orvisto
