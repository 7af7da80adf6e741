#include "app/linux/quit_signals.h"

#include <csignal>

#include <glib-unix.h>
#include <wx/app.h>
#include <wx/window.h>

namespace velmora::orvisto {

namespace {

gboolean CloseTopWindow(gpointer)
{
    if (wxTheApp)
        if (wxWindow* top = wxTheApp->GetTopWindow())
            top->Close();
    return G_SOURCE_CONTINUE;
}

}  // namespace

void CloseOnQuitSignals()
{
    g_unix_signal_add(SIGINT, CloseTopWindow, nullptr);
    g_unix_signal_add(SIGTERM, CloseTopWindow, nullptr);
}

}  // namespace velmora::orvisto
