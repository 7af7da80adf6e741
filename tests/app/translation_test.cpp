#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/log.h>

#include "app/frame_t.h"
#include "app/translation.h"
#include "views/draw_view.h"

namespace velmora::orvisto {
namespace {

class RecordingLog : public wxLog {
public:
    std::vector<wxString> messages;

protected:
    void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override
    {
        messages.push_back(message);
    }
};

// Runs in the folder that holds locale/de/LC_MESSAGES/orvisto.mo, with the system
// language German, whether or not that locale is installed.
class GermanSystem : public ::testing::Test {
protected:
    void SetUp() override
    {
        char* cwd = getcwd(nullptr, 0);
        m_oldDir = cwd;
        std::free(cwd);
        ASSERT_EQ(chdir(TEST_CATALOG_ROOT), 0);
        if (const char* old = std::getenv("LC_ALL"))
            m_oldLcAll = old;
        setenv("LC_ALL", "de_DE.UTF-8", 1);
        m_oldLog = wxLog::SetActiveTarget(&m_log);
    }

    void TearDown() override
    {
        wxLog::SetActiveTarget(m_oldLog);
        if (m_oldLcAll.empty())
            unsetenv("LC_ALL");
        else
            setenv("LC_ALL", m_oldLcAll.c_str(), 1);
        EXPECT_EQ(chdir(m_oldDir.c_str()), 0);
    }

    RecordingLog m_log;

private:
    std::string m_oldDir;
    std::string m_oldLcAll;
    wxLog* m_oldLog = nullptr;
};

TEST_F(GermanSystem, LoadsTheCatalogWithoutWarningsAndKeepsAcceleratorsUntranslated)
{
    wxLocale locale;
    LoadTranslation(locale);
    EXPECT_TRUE(m_log.messages.empty()) << m_log.messages.front();

    FrameT* frame = new FrameT(nullptr);
    const wxMenuBar* bar = frame->GetMenuBar();
    EXPECT_EQ(bar->GetMenuLabel(0), "Ansicht(&A)");
    EXPECT_EQ(bar->GetMenuLabel(1), "Mode(&M)");  // not in the catalog
    EXPECT_EQ(bar->GetMenu(0)->FindItemByPosition(0)->GetItemLabel(), "Vollbild\tCtrl+Shift+F");
    EXPECT_EQ(bar->GetMenu(2)->FindItemByPosition(0)->GetItemLabel(), "Leeren(&L)\tC");
    frame->Destroy();

    Picture picture(*wxNORMAL_FONT, *wxBLACK, wxSize(1920, 1080));
    DrawView(picture, ViewState{});
    const auto* text = std::get_if<TextOp>(&picture.Ops().back());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "Verbinde, bitte warten...(0)");
}

}  // namespace
}  // namespace velmora::orvisto
