#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/log.h>

#include "app/frame_t.h"
#include "app/translation.h"
#include "views/draw_view.h"
#include "views/elements.h"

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

// The program started in `folder` with the system language `language`, whether or not that
// locale is installed; the catalog is loaded as the program loads it.
class Started {
public:
    Started(const std::string& language, const std::filesystem::path& folder)
    {
        m_oldDir = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        if (const char* old = std::getenv("LC_ALL"))
            m_oldLcAll = old;
        setenv("LC_ALL", (language + ".UTF-8").c_str(), 1);
        m_oldLog = wxLog::SetActiveTarget(&log);
        LoadTranslation(m_locale);
    }

    ~Started()
    {
        wxLog::SetActiveTarget(m_oldLog);
        if (m_oldLcAll.empty())
            unsetenv("LC_ALL");
        else
            setenv("LC_ALL", m_oldLcAll.c_str(), 1);
        std::filesystem::current_path(m_oldDir);
    }

    RecordingLog log;

private:
    std::filesystem::path m_oldDir;
    std::string m_oldLcAll;
    wxLog* m_oldLog = nullptr;
    wxLocale m_locale;
};

std::string LastText(const Picture& picture)
{
    for (auto op = picture.Ops().rbegin(); op != picture.Ops().rend(); ++op)
        if (const auto* text = std::get_if<TextOp>(&*op))
            return text->text.utf8_string();
    return "(no text)";
}

struct Language {
    const char* name;
    const char* viewMenu;
    const char* modeMenu;
    const char* clearItem;
    const char* connecting;
    const char* badVerdict;
};

void PrintTo(const Language& language, std::ostream* out)
{
    *out << language.name;
}

class BuiltCatalog : public ::testing::TestWithParam<Language> {};

// Started in a folder without ./locale/: the catalogs the build made are found beside the
// build's programs, as an installed program finds <prefix>/share/locale.
TEST_P(BuiltCatalog, TranslatesMenusAndScreensButNotAccelerators)
{
    const Language& language = GetParam();
    const auto empty = std::filesystem::path(::testing::TempDir()) / "translation_test_empty";
    std::filesystem::create_directories(empty);
    ASSERT_EQ(CatalogFolders().back().string(), BUILT_CATALOGS);
    Started program(language.name, empty);
    EXPECT_TRUE(program.log.messages.empty()) << program.log.messages.front();

    FrameT* frame = new FrameT(nullptr);
    const wxMenuBar* bar = frame->GetMenuBar();
    EXPECT_EQ(bar->GetMenuLabel(0).utf8_string(), language.viewMenu);
    EXPECT_EQ(bar->GetMenuLabel(1).utf8_string(), language.modeMenu);
    EXPECT_EQ(bar->GetMenu(2)->FindItemByPosition(0)->GetItemLabel().utf8_string(),
              std::string(language.clearItem) + "\tC");
    frame->Destroy();

    Picture picture(*wxNORMAL_FONT, *wxBLACK, wxSize(1920, 1080));
    DrawView(picture, ViewState{});
    EXPECT_EQ(LastText(picture), language.connecting);
    DrawVerdict(picture, true);
    EXPECT_EQ(LastText(picture), language.badVerdict);

    // The LED numbers are appended to the headings.
    for (const char* heading :
         {"Numbers of Bad Senders on X-axis: ", "Numbers of Bad Senders on Y-axis: ",
          "Numbers of Bad Receivers on X-axis: ", "Numbers of Bad Receivers on Y-axis: "}) {
        const wxString translated = wxGetTranslation(heading);
        EXPECT_NE(translated, heading);
        EXPECT_TRUE(translated.EndsWith(" ")) << translated.utf8_string();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, BuiltCatalog,
    ::testing::Values(Language{"de_DE", "&Ansicht", "&Modus", "&Löschen",
                               "Verbindung wird hergestellt, bitte warten...(0)", "Fehler"},
                      Language{"zh_CN", "视图(&V)", "模式(&M)", "清除(&C)",
                               "正在连接，请稍候...(0)", "不合格"}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder the program starts in holds a catalog of its own (tests/app/de.po), which
// comes before the installed one.
TEST(CatalogLookup, TheStartFoldersLocaleComesBeforeTheInstalledOne)
{
    Started program("de_DE", TEST_CATALOG_ROOT);
    EXPECT_EQ(wxGetTranslation("View(&V)"), "Ansicht(&A)");
    EXPECT_EQ(wxGetTranslation("Mode(&M)"), "Mode(&M)");  // not in that catalog
}

}  // namespace
}  // namespace velmora::orvisto
