/*
 * Exercises the combo box variants as real child windows of a popup panel. The fixture creates an
 * owner, then the panel owned by it, and waits until the panel is active, since key input needs a
 * focused window. Keys and wheel turns are sent to the Qt combo box inside each control, so they
 * pass through the control's own message handling. Results are read from the selection, from
 * painted pixels and from the notices the owner collects.
 */
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/KeyState.h"
#include "whiteboard/shell/controls/BitmapResource.h"
#include "whiteboard/shell/controls/combos/CComboboxEx.h"
#include "whiteboard/shell/controls/combos/CFontComboBox.h"
#include "whiteboard/shell/controls/combos/CLocalComboBox.h"
#include "whiteboard/shell/controls/combos/CODrawCombo.h"
#include "whiteboard/shell/controls/tests/PopupPanel.h"
#include "whiteboard/shell/controls/tests/SkinFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

namespace {

// The window that owns a tool panel: it collects the panel's notices.
class Owner : public CWnd {
public:
    std::vector<UINT> codes;
    std::vector<UINT> sizes;

protected:
    // The header is read first because only kCharFormatNotice carries the larger structure; its
    // cbSize is recorded only for that code.
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override
    {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        codes.push_back(header->code);
        if (header->code == kCharFormatNotice)
            sizes.push_back(reinterpret_cast<const CharFormatNotice*>(lParam)->cbSize);
        return TRUE;
    }
};

class ComboBoxesTest : public SkinFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateEx(0, "COwner", "", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0));
        ASSERT_TRUE(panel.Create(&owner));
        panel.GetWidget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel.GetWidget()));
    }
    // The remembered modifiers are shared state that outlives a test, so they are cleared here
    // even when an assertion has ended the test early.
    void TearDown() override { KeyState::Remember(Qt::NoModifier); }
    static void Fill(CComboBox& combo)
    {
        for (const char* text : {"Alpha", "Beta", "Charlie", "Delta"})
            combo.AddString(text);
        // Starting at the second of four items leaves room to move both up and down.
        combo.SetCurSel(1);
    }
    static QComboBox* Field(CComboBox& combo) { return combo.GetWidget()->findChild<QComboBox*>(); }
    static void Wheel(CComboBox& combo)
    {
        // An angle of -120 is one wheel notch downwards.
        QWheelEvent wheel(QPointF(5, 5), QPointF(), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Field(combo), &wheel);
    }
    static void Type(CComboBox& combo)
    {
        combo.SetFocus();
        for (const Qt::Key key :
            {Qt::Key_Down, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_C, Qt::Key_End})
            QTest::keyClick(Field(combo), key);
    }

    // Declared before the panel, so it is destroyed after the window it owns.
    Owner owner;
    CDialog panel{popupPanelTemplate(RECT{100, 100, 400, 300})};
};

TEST_F(ComboBoxesTest, MouseOnlyCombosIgnoreKeysAndTheWheel)
{
    CComboBox plain;
    CComboboxEx mouseOnly;
    CODrawCombo drawn;
    CPicDrawC drawer;
    drawer.SetItemSize(40, 12);
    drawn.m_pDrawer = &drawer;
    ASSERT_TRUE(plain.Create(CBS_DROPDOWNLIST | WS_VISIBLE, RECT{10, 10, 110, 30}, &panel, 1));
    ASSERT_TRUE(mouseOnly.Create(CBS_DROPDOWNLIST | WS_VISIBLE, RECT{10, 40, 110, 60}, &panel, 2));
    ASSERT_TRUE(
        drawn.Create(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VISIBLE, RECT{10, 70, 110, 90}, &panel, 3));
    for (CComboBox* combo : {&plain, static_cast<CComboBox*>(&mouseOnly), static_cast<CComboBox*>(&drawn)}) {
        Fill(*combo);
        Type(*combo);
        // The selection is put back to 1 before the wheel turns, so one notch takes the plain box
        // to 2 while the other two must stay at 1.
        combo->SetCurSel(1);
        Wheel(*combo);
    }
    // The plain box shows what the keys and the wheel would have done.
    EXPECT_EQ(plain.GetCurSel(), 2);
    EXPECT_EQ(mouseOnly.GetCurSel(), 1);
    EXPECT_EQ(drawn.GetCurSel(), 1);
}

TEST_F(ComboBoxesTest, PictureItemsAreDrawnByTheirDrawer)
{
    // Only 901 is registered, which makes 902 the case of an item whose picture cannot be found.
    RegisterBitmapResource(901, Picture("Dash.bmp", 20, 6, QColor(200, 0, 0), QImage::Format_RGB32));
    CODrawCombo combo;
    CPicDrawC drawer;
    combo.m_pDrawer = &drawer;
    // The size is set on the combo but checked on the drawer below, so the drawer has to be
    // attached first.
    combo.SetItemSize(40, 12);
    ASSERT_TRUE(
        combo.Create(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VISIBLE, RECT{10, 10, 110, 30}, &panel, 4));
    EXPECT_EQ(drawer.AddItem(&combo, 901), 0);
    EXPECT_EQ(drawer.AddItem(&combo, 902), 1); // not registered: a white item
    EXPECT_EQ(combo.GetLBText(0), "nu");
    MEASUREITEMSTRUCT measure;
    drawer.MeasureItem(&measure);
    EXPECT_EQ(measure.itemWidth, 40u);
    EXPECT_EQ(measure.itemHeight, 12u);

    QImage image(60, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    // The three drawings share one image and the order matters: the items without a picture come
    // after the red one and must cover it with white.
    for (const int itemId : {0, 1, -1}) {
        QPainter dc(&image);
        DRAWITEMSTRUCT item;
        item.itemID = itemId;
        item.rcItem = RECT{5, 4, 55, 16};
        item.hDC = &dc;
        // Item -1 stands for no item, so there is no data to fetch for it.
        item.itemData = itemId >= 0 ? combo.GetItemData(itemId) : 0;
        drawer.DrawItem(&item, false);
        if (itemId == 0) {
            // The picture is 20 by 6 and the item 40 by 12, so it must be scaled up to reach x =
            // 44, the last column of 5 + 40. Further right the item is plain white.
            EXPECT_EQ(image.copy().pixel(44, 10), qRgb(200, 0, 0)); // 40 wide from x = 5
            EXPECT_EQ(image.copy().pixel(50, 10), qRgb(255, 255, 255));
        }
    }
    EXPECT_EQ(image.pixel(20, 10), qRgb(255, 255, 255));
    // This pixel lies left of the item's rectangle, which starts at x = 5, so it must keep the
    // black fill.
    EXPECT_EQ(image.pixel(2, 10), qRgb(0, 0, 0));
}

TEST_F(ComboBoxesTest, ToolPanelComboTellsItsOwnerOfEnterAndEsc)
{
    CLocalComboBox combo;
    ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | WS_VISIBLE, RECT{10, 10, 110, 30}, &panel, 5));
    Fill(combo);
    combo.SetFocus();
    // Escape must bring two notices in this order, the character format first and NM_RETURN
    // second, whereas Enter below brings NM_RETURN alone.
    QTest::keyClick(Field(combo), Qt::Key_Escape);
    EXPECT_EQ(owner.codes, (std::vector<UINT>{kCharFormatNotice, NM_RETURN}));
    EXPECT_EQ(owner.sizes, (std::vector<UINT>{116}));
    // Cleared so that the next comparison sees the notices of Enter only.
    owner.codes.clear();
    QTest::keyClick(Field(combo), Qt::Key_Return);
    EXPECT_EQ(owner.codes, (std::vector<UINT>{NM_RETURN}));
    EXPECT_TRUE(panel.IsWindowVisible());

    // The message is handed straight to PreTranslateMessage, whose result tells whether the combo
    // used it up. With Alt remembered it lets Down through; without Alt it takes the key and opens
    // the list.
    MSG down{&combo, WM_KEYDOWN, VK_DOWN, 0, 0, {}};
    KeyState::Remember(Qt::AltModifier);
    EXPECT_FALSE(combo.PreTranslateMessage(&down));
    KeyState::Remember(Qt::NoModifier);
    EXPECT_TRUE(combo.PreTranslateMessage(&down));
    EXPECT_TRUE(combo.GetDroppedState());
    EXPECT_FALSE(combo.PreTranslateMessage(&down)); // already dropped: the list moves
    combo.ShowDropDown(FALSE);
}

TEST_F(ComboBoxesTest, TabMovesToTheNextControl)
{
    CLocalComboBox combo;
    CEdit next;
    ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | WS_VISIBLE, RECT{10, 10, 110, 30}, &panel, 6));
    ASSERT_TRUE(next.Create(WS_VISIBLE, RECT{10, 40, 110, 60}, &panel, 7));
    combo.SetFocus();
    QTest::keyClick(Field(combo), Qt::Key_Tab);
    // The focus may sit on a widget inside the edit control, so ancestry is tested instead of
    // equality.
    EXPECT_TRUE(next.GetWidget()->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(ComboBoxesTest, FontListKeepsTheChoiceAcrossARefill)
{
    const QStringList families = QFontDatabase::families();
    // The test needs at least one installed font family, or there is nothing to choose.
    ASSERT_FALSE(families.isEmpty());
    CFontComboBox fonts;
    ASSERT_TRUE(fonts.Create(CBS_DROPDOWN | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_SORT | WS_VISIBLE,
        RECT{10, 10, 200, 30}, &panel, 8));
    fonts.FillFontList();
    ASSERT_GT(fonts.GetCount(), 0);
    const QString chosen = fonts.GetLBText(fonts.GetCount() - 1);
    fonts.SetCurSel(fonts.GetCount() - 1);
    fonts.FillFontList();
    EXPECT_EQ(fonts.GetLBText(fonts.GetCurSel()), chosen);
    // Item data is fetched after the second fill, so it has to describe the entry of the refilled
    // list.
    const auto* entry = reinterpret_cast<const FontFamilyEntry*>(fonts.GetItemData(fonts.GetCurSel()));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->faceName, chosen);

    // With no selection the edit field holds free text, which a refill must leave alone even
    // though no item matches it.
    fonts.SetCurSel(-1);
    fonts.SetWindowText("No Such Font Family");
    fonts.FillFontList();
    EXPECT_EQ(fonts.GetCurSel(), -1);
    EXPECT_EQ(fonts.GetWindowText(), "No Such Font Family");

    FontFamilyEntry symbol;
    symbol.faceName = "Mac Symbols";
    symbol.charSet = 77;
    FontFamilyEntry vertical;
    vertical.faceName = "@Vertical";
    FontFamilyEntry plain;
    plain.faceName = "Plain";
    // The entry with character set 77 and the one whose name starts with @ must be turned away. A
    // count of exactly 1 also requires that the earlier fills left no pending fonts behind.
    for (const FontFamilyEntry* font : {&symbol, &vertical, &plain})
        fonts.AddFont(*font, "", 0x200);
    ASSERT_EQ(fonts.m_pendingFonts.size(), 1u);
    EXPECT_EQ(fonts.m_pendingFonts[0]->faceName, "Plain");
    EXPECT_EQ(fonts.m_pendingFonts[0]->flags, 0x200u);
}

} // namespace
