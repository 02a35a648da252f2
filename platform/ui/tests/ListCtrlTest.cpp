/*
 * Checks a three-column list control through a dialog that owns it. The fixture's handler appends
 * the cell of a reported click to a shared list, so the test can compare what the parent is told
 * with what hit testing answers for the same point. The test fills two rows first, since the later
 * hit points, check marks and shown texts all depend on them.
 */
#include "platform/ui/CDialog.h"
#include "platform/ui/CListCtrl.h"

#include <gtest/gtest.h>

namespace {

// A list of three columns (the last hidden) in a dialog that records the clicks it is told of.
class ListCtrl : public testing::Test {
protected:
    void SetUp() override
    {
        DialogTemplate t;
        t.rect = RECT{0, 0, 400, 200};
        dialog = std::make_unique<CDialog>(t);
        ASSERT_TRUE(dialog->Create());
        ASSERT_TRUE(list.Create(WS_VISIBLE, RECT{0, 0, 300, 150}, dialog.get(), 77));
        list.InsertColumn(0, QStringLiteral("Name"), LVCFMT_LEFT, 100);
        list.InsertColumn(1, QStringLiteral("Size"), LVCFMT_CENTER, 60);
        list.InsertColumn(2, QString(), LVCFMT_CENTER, 0);
        // The id 77 must match the one given to list.Create, or the handler hears nothing and
        // clicks stays empty.
        dialog->AddNotifyHandler(NM_CLICK, 77, [this](NMHDR* header, LRESULT*) {
            const auto* click = reinterpret_cast<NMITEMACTIVATE*>(header);
            clicks.emplace_back(click->iItem, click->iSubItem);
        });
    }

    std::unique_ptr<CDialog> dialog;
    CListCtrl list;
    std::vector<std::pair<int, int>> clicks;
};

TEST_F(ListCtrl, RowsKeepTheirTextsAndMarksAndAClickNamesItsCell)
{
    EXPECT_EQ(list.InsertItem(0, QStringLiteral("Board")), 0);
    // With one row present, index 5 is brought down to 1, the place after the last row.
    EXPECT_EQ(list.InsertItem(5, QStringLiteral("Viewer")), 1) << "at most after the last";
    EXPECT_TRUE(list.SetItemText(1, 1, QStringLiteral("8 MB")));
    EXPECT_TRUE(list.SetItemText(1, 2, QStringLiteral("40")));
    EXPECT_FALSE(list.SetItemText(2, 0, QStringLiteral("no row")));
    EXPECT_FALSE(list.SetItemText(0, 3, QStringLiteral("no column")));
    EXPECT_EQ(list.GetItemText(1, 1).toStdString(), "8 MB");
    EXPECT_EQ(list.GetItemText(1, 2).toStdString(), "40") << "a hidden column keeps its text";
    list.SetCheck(1, true);
    EXPECT_FALSE(list.GetCheck(0));
    EXPECT_TRUE(list.GetCheck(1));

    // The header and row 0 lie above this y, so it falls 5 pixels into row 1. The columns span x 0
    // to 99 and 100 to 159, so x 120 is column 1, and x 250 is in the row but past both.
    const int row1 = CListCtrl::kHeaderHeight + CListCtrl::kRowHeight + 5;
    struct Case {
        POINT point;
        std::pair<int, int> cell;
    } cases[] = {
        {{10, row1}, {1, 0}}, {{120, row1}, {1, 1}}, {{250, row1}, {1, -1}}, // right of the columns
        {{10, 5}, {-1, -1}}, // the header
        {{10, CListCtrl::kHeaderHeight + 3 * CListCtrl::kRowHeight}, {-1, -1}}, // below the rows
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list.SubItemHitTest(c.point), c.cell) << c.point.x << "," << c.point.y;
        list.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(int16_t(c.point.x), int16_t(c.point.y)));
        // Stops the test before back() is called on an empty vector.
        ASSERT_FALSE(clicks.empty());
        EXPECT_EQ(clicks.back(), c.cell);
    }
    // Clicks on the header or below the rows are told too, with -1 for the cell.
    EXPECT_EQ(clicks.size(), std::size(cases));

    // The header's titles and the visible cells are what it shows; the hidden column is not.
    std::vector<std::string> shown;
    for (const ShownText& text : list.ShownTexts())
        shown.push_back(text.text.toStdString());
    // Titles come first, then the cells row by row. Row 0 has no size, so no empty text stands
    // between "Board" and "Viewer", and the hidden "40" is missing.
    EXPECT_EQ(shown, (std::vector<std::string>{"Name", "Size", "Board", "Viewer", "8 MB"}));
    list.DeleteAllItems();
    EXPECT_EQ(list.GetItemCount(), 0);
}

} // namespace
