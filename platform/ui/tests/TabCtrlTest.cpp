/*
 * Checks a tab control in a dialog: its tabs' size, its selection, and which selection changes
 * reach the dialog as a notice.
 */
#include "platform/ui/CDialog.h"
#include "platform/ui/CTabCtrl.h"

#include <QTabBar>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Tabs added after the control was made fill its height, and only a tab the user picks is
// told to the parent.
TEST(TabCtrl, TabsFillTheControlAndOnlyTheUsersPickIsTold)
{
    DialogTemplate t;
    t.rect = RECT{0, 0, 400, 200};
    CDialog dialog(t);
    ASSERT_TRUE(dialog.Create());
    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_VISIBLE, RECT{10, 10, 390, 38}, &dialog, 60));
    int told = 0;
    // The handler is bound to the control's id 60, and hwndFrom must name the control itself.
    dialog.AddNotifyHandler(TCN_SELCHANGE, 60, [&](NMHDR* header, LRESULT*) {
        EXPECT_EQ(header->hwndFrom, &tabs);
        ++told;
    });
    EXPECT_EQ(tabs.InsertItem(0, QStringLiteral("Look In")), 0);
    EXPECT_EQ(tabs.InsertItem(1, QStringLiteral("Favorites")), 1);
    EXPECT_EQ(tabs.GetItemCount(), 2);
    EXPECT_EQ(tabs.GetItemText(1), "Favorites");
    dialog.ShowWindow(SW_SHOW);
    QTabBar* bar = tabs.GetWidget()->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    // The control runs from y 10 to 38, so the bar must be 28 high.
    EXPECT_EQ(bar->height(), 28) << "the tabs are seen";

    // The answer is the tab selected before: tab 0 was already current after the inserts.
    EXPECT_EQ(tabs.SetCurSel(1), 0);
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_EQ(told, 0) << "the program's choice is no notice";
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(tabs.GetCurSel(), 0);
    EXPECT_EQ(told, 1);
}

} // namespace
