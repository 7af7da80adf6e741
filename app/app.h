#pragma once

#include <wx/app.h>
#include <wx/intl.h>

namespace velmora::orvisto {

class Frame;

class App : public wxApp {
public:
    App();
    bool OnInit() override;

private:
    Frame* m_frame = nullptr;  // owned by the toolkit, as every top-level window
    wxLocale m_locale;
};

}  // namespace velmora::orvisto
