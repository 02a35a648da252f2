// The library's list and filter box offscreen, in a dialog that records what they tell it.
#include "platform/testing/PumpEvents.h"
#include "platform/ui/CDialog.h"
#include "whiteboard/library/views/CAutocomplectionCtrl.h"
#include "whiteboard/library/views/CMyListCtrl.h"
#include "whiteboard/library/views/LibraryMessages.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Parent dialog for the controls under test. It keeps what reaches it by three routes: registered
// message handlers, a notification handler for control 5, and WindowProc for the wheel.
class Recorder : public CDialog {
public:
    Recorder()
        : CDialog(makeTemplate())
    {
        AddMessageHandler(WM_LIBRARY_FILTER, [this](WPARAM, LPARAM l) {
            // The message carries only a pointer to the text, so the handler copies the text to
            // keep it for later checks.
            filters.push_back(reinterpret_cast<const QString*>(l)->toStdString());
            return LRESULT(0);
        });
        AddMessageHandler(WM_LIBRARY_PAGE_SCRUB, [this](WPARAM, LPARAM) {
            ++hovers;
            return LRESULT(0);
        });
        AddNotifyHandler(LVN_COLUMNCLICK, 5, [this](NMHDR*, LRESULT*) { ++columnClicks; });
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The wheel is noted before the base class sees it, so the record doesn't depend on how
        // CDialog handles the message. The high word is signed, hence the cast to short.
        if (message == WM_MOUSEWHEEL)
            wheels.push_back(short(HIWORD(wParam)));
        return CDialog::WindowProc(message, wParam, lParam);
    }

    std::vector<std::string> filters;
    std::vector<short> wheels;
    int hovers = 0;
    int columnClicks = 0;

private:
    static DialogTemplate makeTemplate()
    {
        DialogTemplate t;
        t.rect = RECT{0, 0, 300, 200};
        return t;
    }
};

class LibraryControls : public testing::Test {
protected:
    // The controls are created as children of this dialog, so a failed Create must stop the test
    // before its body runs.
    void SetUp() override { ASSERT_TRUE(dialog.Create()); }
    Recorder dialog;
};

TEST_F(LibraryControls, TheFilterBoxReportsEveryTypedChangeAndSwallowsPasteAndDelete)
{
    CAutocomplectionCtrl box;
    ASSERT_TRUE(box.Create(WS_VISIBLE | ES_AUTOHSCROLL, RECT{10, 10, 110, 28}, &dialog, 8107));
    dialog.ShowWindow(SW_SHOW);
    auto* field = box.GetWidget()->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    QGuiApplication::clipboard()->setText(QStringLiteral("zz")); // what a paste would bring
    field->setFocus();

    QTest::keyClick(field, Qt::Key_A);
    QTest::keyClick(field, Qt::Key_B);
    EXPECT_EQ(dialog.filters, (std::vector<std::string>{"a", "ab"}));

    // With the cursor between a and b, a Delete that got through would remove the b, and a paste
    // would give azzb. At the end of the text Delete would prove nothing.
    field->setCursorPosition(1);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(box.GetWindowText().toStdString(), "ab") << "Delete and paste change nothing";
    EXPECT_EQ(dialog.filters.size(), 2u) << "and report nothing";

    field->setCursorPosition(2);
    QTest::keyClick(field, Qt::Key_Backspace);
    // Enter reports the text again although it hasn't changed, which is why the list ends with a
    // second "a".
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(dialog.filters, (std::vector<std::string>{"a", "ab", "a", "a"})) << "backspace, then Enter";
    EXPECT_EQ(box.CurrentText().toStdString(), "a");

    // The same keys appear with and without their modifiers: V and Insert are swallowed only as
    // part of a paste shortcut, and Ctrl+C still passes.
    struct Case {
        int key;
        bool control, shift, swallowed;
    } cases[] = {{Qt::Key_V, true, false, true}, {Qt::Key_Insert, false, true, true},
        {Qt::Key_Delete, false, false, true}, {Qt::Key_V, false, false, false},
        {Qt::Key_Insert, false, false, false}, {Qt::Key_C, true, false, false}};
    for (const Case& c : cases)
        EXPECT_EQ(CAutocomplectionCtrl::IsSwallowedKey(c.key, c.control, c.shift), c.swallowed) << c.key;
}

TEST_F(LibraryControls, TheListLeavesTheWheelToItsParentAndKeepsItsColumnsAndTooltips)
{
    CMyListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_SORTASCENDING, RECT{0, 0, 215, 150}, &dialog, 5));
    list.SetFixedRowHeight();
    list.InsertColumn(0, QStringLiteral("Title"), LVCFMT_LEFT, 127);
    list.InsertColumn(1, QStringLiteral("Dimension"), LVCFMT_RIGHT, 88);
    // Each InsertItem returns the row really used. Apple.png sorts before zebra.png and gets 0;
    // mango.png asks for 5 but lands between them at 1.
    EXPECT_EQ(list.InsertItem(0, QStringLiteral("zebra.png")), 0);
    EXPECT_EQ(list.InsertItem(0, QStringLiteral("Apple.png")), 0) << "sorted by title";
    EXPECT_EQ(list.InsertItem(5, QStringLiteral("mango.png")), 1);
    dialog.ShowWindow(SW_SHOW);

    // The delta of two notches sits in the high word. The list keeps it for itself to hand over,
    // and the parent's own message carries 0, so the parent must fetch the amount with
    // TakeWheelDelta.
    list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(short(-240))), 0);
    EXPECT_EQ(dialog.wheels, std::vector<short>{0}) << "the parent is told with a zero delta";
    EXPECT_EQ(list.TakeWheelDelta(), -240) << "kept for the parent, which here leaves it";
    EXPECT_EQ(list.WheelDelta(), 0) << "taken once";

    // Dragging the first column's divider leaves its width; clicking a title does not sort.
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(127, 8));
    // The first column is 127 wide, so x 127 is its divider. A drag that worked would leave the
    // column 60 wide, as the plain list below shows.
    list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 8));
    list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(60, 8));
    EXPECT_EQ(list.GetColumnWidth(0), 127);
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 8));
    EXPECT_EQ(dialog.columnClicks, 0);
    // The rows still stand in title order, with Apple.png first.
    EXPECT_EQ(list.GetItemText(0, 0).toStdString(), "Apple.png");

    // A plain list lets the same divider move.
    CListCtrl plain;
    // The control case: the same drag on the base class does resize, so the fixed width above
    // comes from CMyListCtrl and not from badly aimed mouse messages.
    ASSERT_TRUE(plain.Create(WS_VISIBLE, RECT{0, 0, 215, 150}, &dialog, 6));
    plain.InsertColumn(0, QStringLiteral("Title"), LVCFMT_LEFT, 127);
    plain.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(127, 8));
    plain.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 8));
    EXPECT_EQ(plain.GetColumnWidth(0), 60);

    // The Title under the mouse is the tooltip and every hover is reported; empty space shows none.
    const int row1 = CListCtrl::kHeaderHeight + CMyListCtrl::kFixedRowHeight + 5;
    // The y value lies five pixels into the second row: past the header and one whole row. That is
    // row 1, mango.png.
    list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(20, row1));
    EXPECT_EQ(list.TooltipText().toStdString(), "mango.png");
    EXPECT_EQ(CMyListCtrl::LastHoveredItem(), 1);
    EXPECT_EQ(dialog.hovers, 1);
    // At y 140 the mouse is still inside the 150-high list but below its three rows. The last
    // hovered item falls back to -1, and the parent hears nothing, so the count stays at 1.
    list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(20, 140));
    EXPECT_TRUE(list.TooltipText().isEmpty());
    EXPECT_EQ(CMyListCtrl::LastHoveredItem(), -1);
    EXPECT_EQ(dialog.hovers, 1);
}

} // namespace
