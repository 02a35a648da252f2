// The grid list in a dialog that records what it is told: the check boxes of the first column,
// the edit column's in-place field, the click on a column's title, deleting a row.
#include "platform/ui/CDialog.h"
#include "platform/ui/CGridListCtrlEx.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

class GridList : public testing::Test {
protected:
    void SetUp() override
    {
        DialogTemplate t;
        t.rect = RECT{0, 0, 300, 250};
        dialog = std::make_unique<CDialog>(t);
        ASSERT_TRUE(dialog->Create());
        ASSERT_TRUE(list.Create(WS_VISIBLE, RECT{0, 0, 194, 200}, dialog.get(), 8031));
        // The check box style has to be set here, since the tests click the boxes in the first
        // column.
        list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        list.InsertColumnTrait(0, QString(), LVCFMT_LEFT, 20, 0, std::make_unique<CGridColumnTraitText>());
        list.InsertColumnTrait(
            1, QStringLiteral("A"), LVCFMT_CENTER, 25, 1, std::make_unique<CGridColumnTraitText>());
        // Only this column gets the edit trait, so it is the only one where EditCell() or a click
        // may open a field.
        list.InsertColumnTrait(2, QString(), LVCFMT_LEFT, 145, 2, std::make_unique<CGridColumnTraitEdit>());
        for (int row = 0; row < 3; ++row) {
            list.InsertItem(row, QString());
            list.SetItemText(row, 1, QString(QChar(u'A' + row)));
            list.SetItemText(row, 2, QStringLiteral("Answer"));
        }
        // One handler serves the four codes. The code is captured by value because the loop
        // variable is gone by the time a notice arrives.
        for (const UINT code : {NM_CLICK, LVN_ITEMCHANGED, LVN_COLUMNCLICK, LVN_ENDLABELEDIT})
            dialog->AddNotifyHandler(code, 8031, [this, code](NMHDR* header, LRESULT*) {
                // The row and column are read through this one struct for all four codes, so the
                // list has to send each notice with them in that place.
                const auto* notice = reinterpret_cast<NMITEMACTIVATE*>(header);
                const char* name = code == NM_CLICK ? "click"
                    : code == LVN_ITEMCHANGED       ? "tick"
                    : code == LVN_COLUMNCLICK       ? "title"
                                                    : "edited";
                // For a tick the box is read back from the list during the notice, so " on"
                // appears only if the new state was stored before the parent was told.
                told.push_back(std::string(name) + " " + std::to_string(notice->iItem) + " "
                    + std::to_string(notice->iSubItem)
                    + (code == LVN_ITEMCHANGED && list.GetCheck(notice->iItem) ? " on" : ""));
            });
        dialog->ShowWindow(SW_SHOW);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog->GetWidget()));
    }
    void Press(POINT point)
    {
        // Sends the press straight to the list, with both coordinates packed into 16 bits each, so
        // no real mouse or focus is involved.
        list.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(int16_t(point.x), int16_t(point.y)));
    }
    static POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

    std::unique_ptr<CDialog> dialog;
    // Declared after the dialog and so destroyed before its parent.
    CGridListCtrlEx list;
    std::vector<std::string> told;
};

TEST_F(GridList, AClickOnACheckBoxTicksItAfterTheParentHeardOfTheClick)
{
    UINT where = 0;
    const POINT box = Centre(list.CheckBoxRect(1));
    EXPECT_EQ(list.HitTest(box, &where), 1);
    EXPECT_EQ(where, LVHT_ONITEMSTATEICON);
    EXPECT_EQ(list.HitTest(Centre(list.GetSubItemRect(1, 1)), &where), 1);
    EXPECT_EQ(where, LVHT_ONITEMLABEL);
    // Three rows do not reach down to 195, though the list is 200 high, so this point lies in the
    // empty part: no row and "nowhere".
    EXPECT_EQ(list.HitTest(POINT{5, 195}, &where), -1);
    EXPECT_EQ(where, LVHT_NOWHERE);

    // Two presses on the same box turn it on and off again. Each has to be told as a click first
    // and a tick second, so a parent can still see the old state when it hears of the click.
    Press(box);
    EXPECT_TRUE(list.GetCheck(1));
    Press(box);
    EXPECT_FALSE(list.GetCheck(1));
    // Beside the box in the first cell: the row is selected, not ticked.
    Press(POINT{list.CheckBoxRect(2).right + 2, Centre(list.CheckBoxRect(2)).y});
    EXPECT_FALSE(list.GetCheck(2));
    EXPECT_EQ(
        told, (std::vector<std::string>{"click 1 0", "tick 1 0 on", "click 1 0", "tick 1 0", "click 2 0"}));
}

TEST_F(GridList, TheEditColumnTakesTheTypedTextOnEnterAndDropsItOnEscape)
{
    Press(Centre(list.GetSubItemRect(1, 1)));
    EXPECT_EQ(list.ActiveEditor(), nullptr) << "a text column opens no field";
    Press(Centre(list.GetSubItemRect(1, 2)));
    ASSERT_NE(list.ActiveEditor(), nullptr);
    QWidget* field = list.ActiveEditor()->GetWidget()->focusProxy();
    // The cell held "Answer" and ends as just "Paris", so typing into a newly opened field
    // replaces the old text.
    QTest::keyClicks(field, "Paris");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(list.ActiveEditor(), nullptr);
    EXPECT_EQ(list.GetItemText(1, 2).toStdString(), "Paris");
    ASSERT_TRUE(list.EditCell(2, 2));
    // Fetched anew, because the editor of the previous edit was given up when Return closed it.
    field = list.ActiveEditor()->GetWidget()->focusProxy();
    QTest::keyClicks(field, "Rome");
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(list.GetItemText(2, 2).toStdString(), "Answer");
    EXPECT_TRUE(dialog->IsWindowVisible()) << "Esc went to the field, not the dialog";
    // Another click ends an open field, taking its text.
    ASSERT_TRUE(list.EditCell(0, 2));
    QTest::keyClicks(list.ActiveEditor()->GetWidget()->focusProxy(), "Berlin");
    // The press lands on another row's check box, yet the open field must store its text first.
    Press(Centre(list.CheckBoxRect(2)));
    EXPECT_EQ(list.GetItemText(0, 2).toStdString(), "Berlin");
    QApplication::processEvents();
    // Refused for a column without the edit trait, and below for a row that does not exist.
    EXPECT_FALSE(list.EditCell(0, 1));
    EXPECT_FALSE(list.EditCell(7, 2));
    // Exactly one: closing the field after Return must not report the same edit again.
    EXPECT_EQ(std::count(told.begin(), told.end(), "edited 1 2"), 1);
}

TEST_F(GridList, ATitleClickIsToldAndARowCanBeDeleted)
{
    // Height 5 lies in the title row above the first item; the rectangle of row 0 is used only to
    // find where column 1 begins.
    Press(POINT{list.GetSubItemRect(0, 1).left + 5, 5});
    EXPECT_EQ(std::count_if(
                  told.begin(), told.end(), [](const std::string& t) { return t.rfind("title", 0) == 0; }),
        1);
    // Tick and selection are put on the last row, so deleting row 0 has to carry both from index 2
    // to index 1.
    list.SetCheck(2, true);
    list.SetSelectedItem(2);
    EXPECT_TRUE(list.DeleteItem(0));
    // Only rows 0 and 1 are left, so this index is refused and the count stays at 2.
    EXPECT_FALSE(list.DeleteItem(5));
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(0, 1).toStdString(), "B");
    EXPECT_TRUE(list.GetCheck(1)) << "the tick moves with its row";
    EXPECT_EQ(list.GetSelectedItem(), 1) << "and so does the selection";
}

} // namespace
