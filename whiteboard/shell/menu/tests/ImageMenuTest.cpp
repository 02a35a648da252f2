// The picture menu's measure and draw rules, on pixels, and its conversion of a menu tree.
#include "whiteboard/shell/menu/CImageMenu.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// An empty text makes the item a separator for both measuring and drawing; the position is what
// picks its picture.
CImageMenuData item(const QString& text, int position)
{
    CImageMenuData data;
    data.text = text;
    data.position = position;
    return data;
}

std::vector<QImage> fourPictures()
{
    std::vector<QImage> pictures;
    // Four clearly different colours, so that one pixel tells which picture was drawn: red, green,
    // blue and cyan for positions 0 to 3.
    for (QRgb colour : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF00FFFFu}) {
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(QColor::fromRgba(colour));
        pictures.push_back(picture);
    }
    return pictures;
}

QImage drawn(const CImageMenuData& data, bool selected, const std::vector<QImage>* pictures)
{
    QImage image(60, 20, QImage::Format_ARGB32);
    // White is neither of the fills expected below, so a spot the drawing missed would show up.
    image.fill(Qt::white);
    QPainter painter(&image);
    // A separator gets a rectangle one pixel high, the height MeasureItem reports for it.
    CImageMenu::DrawItem(painter, QRect(0, 0, 60, data.text.isEmpty() ? 1 : 20), data, selected, pictures);
    return image;
}

TEST(ImageMenuMeasure, EveryItemTakesTheMenusSizeAndASeparatorOneLine)
{
    EXPECT_EQ(CImageMenu::MeasureItem(item("A", 0), 60, 20), QSize(60, 20));
    EXPECT_EQ(CImageMenu::MeasureItem(item("", 1), 60, 20), QSize(60, 1));
    EXPECT_EQ(CImageMenu::MeasureItem(item("A", 0), 90, 32), QSize(90, 32));
}

TEST(ImageMenuDraw, ThePictureOfThePositionOnTheFillOfTheState)
{
    const std::vector<QImage> pictures = fourPictures();
    struct Case {
        const char* name;
        CImageMenuData data;
        bool selected;
        QRgb fill;
        QRgb picture;
    };
    // Position 3 shows the fourth picture although its text is "first", so the text has no say.
    // Position 7 lies past the four pictures: the item is still filled, but no picture is drawn
    // over it.
    const Case cases[] = {
        {"position 3, any text", item("first", 3), false, 0xFFF3F3F3, 0xFF00FFFF},
        {"position 0 under the pointer", item("x", 0), true, 0xFFFFCC7F, 0xFFFF0000},
        {"a position past the list", item("x", 7), false, 0xFFF3F3F3, 0xFFF3F3F3},
    };
    for (const Case& c : cases) {
        const QImage image = drawn(c.data, c.selected, &pictures);
        EXPECT_EQ(image.pixel(2, 10), c.fill) << c.name;
        EXPECT_EQ(image.pixel(7, 3), c.picture) << c.name << ": drawn at (left + 5, top)";
        // The picture begins at x = 5, so the pixel at 4 must still show the fill.
        EXPECT_EQ(image.pixel(4, 3), c.fill) << c.name;
    }
    EXPECT_EQ(drawn(item("", 1), false, &pictures).pixel(30, 0), 0xFF000000) << "a separator is black";
}

TEST(ImageMenuConversion, ItemsKeepTheirPositionsAndIdsWithoutSubMenus)
{
    // Separators and sub-menus take up positions too: One is 0, the separator 1, Two 2 and Sub 3.
    MenuTree menu;
    menu.Append(11, "One").AppendSeparator().Append(12, "Two");
    menu.AppendPopup("Sub").Append(13, "Three");
    CImageMenu images;
    images.Attach(&menu);
    images.MakeOwnerDraw();
    ASSERT_EQ(images.Items().size(), 4u);
    EXPECT_EQ(images.Items()[2]->position, 2);
    EXPECT_EQ(images.Items()[2]->id, 12u);
    EXPECT_TRUE(images.Items()[1]->text.isEmpty());
    // The popup's actions follow the same order as the items and carry the command id as their
    // data.
    const QList<QAction*> actions = images.Popup()->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->data().toUInt(), 11u);
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[3]->menu(), nullptr) << "sub-menus are not converted";
}

} // namespace
