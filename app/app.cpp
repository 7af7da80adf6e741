#include "app/app.h"

#include "app/frame.h"
#include "app/translation.h"

namespace velmora::orvisto {

App::App()
{
    LoadTranslation(m_locale);
}

bool App::OnInit()
{
    if (!wxApp::OnInit())
        return false;
    m_frame = new Frame("Orvisto");
    m_frame->Show();
    return true;
}

}  // namespace velmora::orvisto
