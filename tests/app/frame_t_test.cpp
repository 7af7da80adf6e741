/*
 * Builds a bare `FrameT` and compares its menu bar with tables written out in the test: titles
 * first, then each menu's items in order. `ExpectItems` does the comparing for one menu at a time.
 * At the end the window is closed, and events run until it is gone.
 */
#include <gtest/gtest.h>
#include <wx/weakref.h>

#include "app/frame_t.h"
#include "tests/views/wx_test_main.h"

namespace velmora::orvisto {
namespace {

// `checked` counts only for check and radio items, and a separator's label is used only in failure
// messages.
struct ItemSpec {
    const char* label;
    wxItemKind kind;
    bool checked;
};

void ExpectItems(const wxMenu& menu, const std::vector<ItemSpec>& specs)
{
    // Stops before the loop could ask for a position the menu lacks. A failed assertion leaves
    // only this helper, so the test goes on to the next menu.
    ASSERT_EQ(menu.GetMenuItemCount(), specs.size());
    for (size_t i = 0; i < specs.size(); ++i) {
        const wxMenuItem* item = menu.FindItemByPosition(i);
        SCOPED_TRACE(specs[i].label);
        EXPECT_EQ(item->GetKind(), specs[i].kind);
        if (item->IsSeparator())
            continue;
        // The label includes the accelerator after the tab, so a changed shortcut fails here too.
        EXPECT_EQ(item->GetItemLabel(), specs[i].label);
        EXPECT_EQ(item->GetHelp(), "");
        // True for radio items as well, so the Mode menu's initial choice is tested along with the
        // check items.
        if (item->IsCheckable()) {
            EXPECT_EQ(item->IsChecked(), specs[i].checked);
        }
    }
}

TEST(FrameT, BuildsThreeMenusWithTheirItemsAndAccelerators)
{
    // wxWidgets deletes the window itself after a close. The weak reference then becomes null,
    // which the wait at the end relies on.
    wxWeakRef<FrameT> frame(new FrameT(nullptr));
    const wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 3u);
    EXPECT_EQ(bar->GetMenuLabel(0), "View(&V)");
    EXPECT_EQ(bar->GetMenuLabel(1), "Mode(&M)");
    EXPECT_EQ(bar->GetMenuLabel(2), "Operate(&O)");

    ExpectItems(*bar->GetMenu(0), {
                                      {"Enter Fullscreen\tCtrl+Shift+F", wxITEM_NORMAL, false},
                                      {"", wxITEM_SEPARATOR, false},
                                      {"Opposite Phase(&R)\tR", wxITEM_CHECK, false},
                                      {"Show Grid(&G)\tG", wxITEM_CHECK, true},
                                      {"Show Shiled Sensor(&H)\tH", wxITEM_CHECK, true},
                                  });
    ExpectItems(*bar->GetMenu(1), {
                                      {"Sensor\tS", wxITEM_RADIO, true},
                                      {"Drawing\tD", wxITEM_RADIO, false},
                                      {"FPS Test\tF", wxITEM_RADIO, false},
                                      {"Line Test\tL", wxITEM_RADIO, false},
                                  });
    ExpectItems(*bar->GetMenu(2), {{"Clear(&C)\tC", wxITEM_NORMAL, false}});

    // Position 3 is the fourth Mode item, "Line Test"; its identifier is pinned to 1000.
    EXPECT_EQ(bar->GetMenu(1)->FindItemByPosition(3)->GetId(), ID_LINE_TEST);
    EXPECT_EQ(ID_LINE_TEST, 1000);

    frame->Close();
    // Destruction is put off until events are processed, so checking right after `Close` would be
    // too early.
    EXPECT_TRUE(testing::RunEventsUntil([&] { return !frame; }))
        << "a bare FrameT lets the close go on";
}

}  // namespace
}  // namespace velmora::orvisto
