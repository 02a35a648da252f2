// The owner-drawn menu's measure and draw rules, on pixels, and its conversion of a menu tree.
#include "platform/ui/WindowRegion.h"
#include "whiteboard/shell/menu/CMyMenu.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks the menu on two levels: measuring and drawing as static calls on hand-built item data,
// and the conversion of a MenuTree into nested CMyMenu objects with Qt popups. The drawing tests
// paint one item onto a blue image, so a pixel that is still blue was not painted. The conversion
// tests attach a tree, call MakeOwnerDraw, and only then read the items, submenus and popup. Each
// tree is declared before its CMyMenu and so outlives it.
CMyMenuData item(const QString& text, UINT state = 0)
{
    CMyMenuData data;
    data.text = text;
    data.state = state;
    return data;
}

// An item with empty text gets a rectangle one pixel high, the height a separator is measured at,
// so rows 1 to 25 must stay blue. A null check draws without a picture.
QImage drawn(const CMyMenuData& data, bool selected, const QImage* check)
{
    QImage image(120, 26, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QPainter painter(&image);
    CMyMenu::DrawItem(painter, QRect(0, 0, 120, data.text.isEmpty() ? 1 : 26), data, selected, check);
    return image;
}

// One solid colour, so that a single pixel tells whether the mark was painted.
QImage checkPicture()
{
    QImage check(10, 10, QImage::Format_ARGB32);
    check.fill(QColor(0, 160, 0));
    return check;
}

TEST(MyMenuMeasure, HeightsAndWidths)
{
    EXPECT_EQ(CMyMenu::MeasureItem(item(""), nullptr, 0x409), QSize(20, 1));
    // Ten characters at 9 pixels each make 90; for any other language below it is 18 each, so 180.
    EXPECT_EQ(CMyMenu::MeasureItem(item("0123456789"), nullptr, 0x409), QSize(90, 26));
    EXPECT_EQ(CMyMenu::MeasureItem(item("0123456789"), nullptr, 0x407), QSize(180, 26));
    // 0x809 shares its primary language with 0x409, so this shows that the whole identifier is
    // compared and not only its language part.
    EXPECT_EQ(CMyMenu::MeasureItem(item("0123456789"), nullptr, 0x809).width(), 180)
        << "only US English is narrow";
    // With a check picture the text is measured: half as wide again, plus room for the mark.
    const QImage check = checkPicture();
    // The measured width depends on the font, so the test gives bounds and a comparison with a
    // shorter text rather than an exact number.
    const QSize measured = CMyMenu::MeasureItem(item("0123456789"), &check, 0x409);
    EXPECT_EQ(measured.height(), 26);
    EXPECT_GT(measured.width(), 20);
    EXPECT_GT(measured.width(), CMyMenu::MeasureItem(item("01234"), &check, 0x409).width());
}

TEST(MyMenuDraw, FillsTextAndCheckMarkByState)
{
    const QImage check = checkPicture();
    struct Case {
        const char* name;
        UINT state;
        bool selected;
        QRgb fill;
        bool mark;
    };
    // Grayed wins over both other states: it suppresses the highlight of a selected item and the
    // mark of a checked one.
    const Case cases[] = {
        {"plain", 0, false, 0xFFF0F0F0, false},
        {"checked", MF_CHECKED, false, 0xFFF0F0F0, true},
        {"selected and checked", MF_CHECKED, true, 0xFFFFCC7F, true},
        {"grayed and checked shows no mark", MF_GRAYED | MF_CHECKED, false, 0xFFF0F0F0, false},
        {"grayed is not highlighted", MF_GRAYED, true, 0xFFF0F0F0, false},
    };
    for (const Case& c : cases) {
        const QImage image = drawn(item("Menu", c.state), c.selected, &check);
        // Right of the text and near the top edge, this pixel holds nothing but the fill.
        EXPECT_EQ(image.pixel(110, 2), c.fill) << c.name;
        // The mark sits at x 5, centred: rows 8 to 17.
        EXPECT_EQ(image.pixel(8, 12) == QColor(0, 160, 0).rgba(), c.mark) << c.name;
    }
    // The text colour: black, white when selected, light grey when grayed.
    const std::pair<CMyMenuData, QRgb> inks[]
        = {{item("MMMM"), 0xFF000000}, {item("MMMM", MF_GRAYED), 0xFFC8C8C8}};
    for (const auto& [data, ink] : inks) {
        // Glyph positions depend on the font and their edges blend with the fill, so the search
        // takes any one pixel of the pure ink colour.
        const QImage image = drawn(data, false, nullptr);
        bool found = false;
        for (int x = 20; x < 80 && !found; ++x)
            for (int y = 0; y < 26 && !found; ++y)
                found = image.pixel(x, y) == ink;
        EXPECT_TRUE(found) << std::hex << ink;
    }
}

TEST(MyMenuDraw, SeparatorIsOneGreyLine)
{
    const QImage image = drawn(item(""), false, nullptr);
    EXPECT_EQ(image.pixel(60, 0), 0xFF808080u);
    EXPECT_EQ(image.pixel(60, 1), QColor(Qt::blue).rgba());
}

TEST(MyMenuConversion, SubMenusShareTheCheckPictureAndDisabledPopUpsDoNotOpen)
{
    QTemporaryDir folder;
    checkPicture().save(folder.filePath("hook.png"));
    MenuTree menu;
    menu.Append(1, "One").AppendSeparator();
    MenuTree& sub = menu.AppendPopup("Sub");
    sub.Append(2, "Two");
    sub.AppendPopup("Deeper").Append(3, "Three");
    menu.AppendPopup("Closed").Append(4, "Four");
    // ItemAt counts positions, so 3 is "Closed" after "One", the separator and "Sub".
    // CheckMenuItem on the next line takes a command id, and its 3 is "Three", two levels down.
    menu.ItemAt(3)->state = MF_GRAYED | MF_DISABLED;
    menu.CheckMenuItem(3, MF_CHECKED);

    CMyMenu top;
    // The picture is set before the conversion, and the menu two levels down must then report the
    // same one.
    top.SetCheckImage(folder.filePath("hook.png"));
    top.Attach(&menu);
    top.MakeOwnerDraw();
    ASSERT_EQ(top.Items().size(), 4u);
    // All four entries are items, the separator included, but only the two pop-ups become
    // submenus.
    ASSERT_EQ(top.SubMenus().size(), 2u);
    const CMyMenu& deeper = *top.SubMenus()[0]->SubMenus().at(0);
    EXPECT_EQ(deeper.CheckImage(), top.CheckImage());
    EXPECT_EQ(deeper.Items().at(0)->state, MF_CHECKED);
    const QList<QAction*> actions = top.Popup()->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_TRUE(actions[0]->isEnabled());
    EXPECT_EQ(actions[0]->data().toUInt(), 1u);
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_TRUE(actions[2]->isEnabled());
    // A pop-up that is grayed and disabled gets a disabled action, so Qt does not open it.
    EXPECT_FALSE(actions[3]->isEnabled());
    EXPECT_EQ(top.Detach(), &menu);
}

TEST(MyMenuConversion, GrayedItemsStayClickableAndTheMenuTakesTheMeasuredSize)
{
    MenuTree menu;
    menu.Append(1, "0123456789").AppendSeparator().Append(2, "Off");
    // This is a command and not a pop-up, and its action must stay enabled although the state is
    // grayed.
    menu.EnableMenuItem(2, MF_GRAYED);
    CMyMenu top(0x409);
    top.Attach(&menu);
    top.MakeOwnerDraw();
    QMenu& popup = *top.Popup();
    EXPECT_TRUE(popup.actions()[2]->isEnabled()) << "the owner filters grayed commands";
    const QSize size = popup.sizeHint();
    EXPECT_EQ(size.height(), 26 + 1 + 26);
    // The widest item decides: ten characters at 9 pixels, more than "Off" or the separator needs.
    EXPECT_EQ(size.width(), 90);
}

TEST(MyMenuConversion, EveryPopupAndSubMenuTakesTheRoundedOutlineWhenSized)
{
    MenuTree menu;
    menu.Append(1, "Outer");
    menu.AppendPopup("More").Append(3, "Inner");
    CMyMenu top(0x409);
    top.Attach(&menu);
    top.MakeOwnerDraw();
    ASSERT_EQ(top.SubMenus().size(), 1u);
    for (QMenu* popup : {top.Popup(), top.SubMenus()[0]->Popup()}) {
        popup->show();
        // The mask is read after a resize because it follows the size: 116 is 120 - 4 and 56 is 60
        // - 4.
        popup->resize(120, 60);
        EXPECT_EQ(popup->mask(), RoundRectRegion(2, 2, 116, 56, 7, 7));
        EXPECT_FALSE(popup->mask().contains(QPoint(1, 30))) << "cut at the left";
        EXPECT_FALSE(popup->mask().contains(QPoint(117, 30))) << "cut at the right";
        EXPECT_FALSE(popup->mask().contains(QPoint(2, 2))) << "the corner is rounded";
        EXPECT_TRUE(popup->mask().contains(QPoint(60, 30)));
        popup->hide();
    }
}

} // namespace
