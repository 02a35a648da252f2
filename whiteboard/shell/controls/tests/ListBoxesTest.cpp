/*
 * Checks the picture list boxes and the text list that tracks its own scroll width. The picture
 * tests share a vector of plain coloured images that the list reaches through a pointer, so the
 * images must outlive it. They cover item size, owner data, refused string messages and painting;
 * the last test follows the horizontal extent as items come and go.
 */
#include "platform/ui/CDialog.h"
#include "platform/ui/SystemColors.h"
#include "whiteboard/shell/controls/lists/CHListBox.h"
#include "whiteboard/shell/controls/lists/CImageListBox.h"
#include "whiteboard/shell/controls/tests/PopupPanel.h"

#include <QFontMetrics>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class ListBoxesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(panel.Create());
        for (int i = 0; i < 5; ++i) {
            QImage picture(110, 20, QImage::Format_RGB32);
            picture.fill(QColor(0, 40 * i + 40, 0));
            pictures.push_back(picture);
        }
    }
    void MakeImageList(CImageListBox& list)
    {
        // The picture size is given before the first item, because the item height comes from it:
        // 20 + 10 = 30.
        list.m_pImageList = &pictures;
        list.m_nImageWidth = 110;
        list.m_nImageHeight = 20;
        ASSERT_TRUE(list.Create(0, RECT{10, 10, 150, 200}, &panel, 5000));
        for (int i = 0; i < 5; ++i)
            ASSERT_EQ(list.AddItem(i, ULONG_PTR(100 + i)), i);
    }

    CDialog panel{popupPanelTemplate(RECT{100, 100, 400, 400})};
    std::vector<QImage> pictures;
};

TEST_F(ListBoxesTest, PictureItemsMeasureTheirPictureAndKeepTheOwnersData)
{
    CImageListBox list;
    MakeImageList(list);
    EXPECT_EQ(list.GetCount(), 5);
    EXPECT_EQ(list.GetItemHeight(0), 30);
    EXPECT_EQ(list.GetItemRect(3), (RECT{0, 90, 140, 120}));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.GetItemData(i), ULONG_PTR(100 + i));
    // Success is reported as 1 here, not as an index or the old value.
    EXPECT_EQ(list.SetItemData(2, 77), 1);
    EXPECT_EQ(list.GetItemData(2), 77u);
    // A height set from outside has no effect; the picture's height still decides.
    list.SetItemHeight(0, 12);
    EXPECT_EQ(list.GetItemHeight(0), 30);

    // The string messages are refused and change nothing; so is a picture past the list.
    EXPECT_EQ(list.AddString("text"), LB_ERR);
    EXPECT_EQ(list.InsertString(0, "text"), LB_ERR);
    EXPECT_EQ(list.SendMessage(LB_FINDSTRING, WPARAM(-1), 0), LB_ERR);
    EXPECT_EQ(list.AddItem(6, 1), -1);
    EXPECT_EQ(list.GetCount(), 5);
    EXPECT_EQ(list.GetItemTextBlock(0), QByteArray(1, '\0'));

    list.RemoveItem(0);
    EXPECT_EQ(list.GetCount(), 4);
    // Items after the removed one move up and take their data along, so index 0 now holds 101.
    EXPECT_EQ(list.GetItemData(0), 101u);
}

TEST_F(ListBoxesTest, SelectionIsFramedRedAndPicturesAreCentred)
{
    CImageListBox list;
    MakeImageList(list);
    // With items 30 high, y = 75 falls in item 75 / 30 = 2.
    QTest::mouseClick(list.GetWidget(), Qt::LeftButton, {}, QPoint(70, 75)); // item 2
    EXPECT_EQ(list.GetCurSel(), 2);
    const QImage shot = list.GetWidget()->grab().toImage();
    for (int item = 0; item < 5; ++item) {
        const QRgb frame = shot.pixel(0, item * 30 + 15);
        EXPECT_EQ(frame, item == 2 ? qRgb(255, 0, 0) : qRgb(255, 255, 255)) << item;
    }
    // Picture 1 at x = (140 - 110) / 2 + 1 = 16, y = 30 + 5 + 1.
    EXPECT_EQ(shot.pixel(16, 36), qRgb(0, 80, 0));
    // One pixel further left or up is outside the picture, which fixes its corner exactly.
    EXPECT_NE(shot.pixel(15, 36), qRgb(0, 80, 0));
    EXPECT_NE(shot.pixel(16, 35), qRgb(0, 80, 0));

    CImageListBox_Sidebar side;
    side.m_pImageList = &pictures;
    side.m_nImageWidth = 110;
    side.m_nImageHeight = 20;
    ASSERT_TRUE(side.Create(0, RECT{160, 10, 300, 200}, &panel, 5001));
    side.AddItem(0, 0);
    side.SetCurSel(0);
    const QColor highlight(GetRValue(GetSysColor(COLOR_HIGHLIGHT)), GetGValue(GetSysColor(COLOR_HIGHLIGHT)),
        GetBValue(GetSysColor(COLOR_HIGHLIGHT)));
    EXPECT_EQ(side.GetWidget()->grab().toImage().pixel(0, 15), highlight.rgb()); // no frame
}

TEST_F(ListBoxesTest, ExtentFollowsTheWidestItem)
{
    CHListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE, RECT{10, 10, 100, 200}, &panel, 5002));
    const QStringList texts = {"Camera", "A much wider camera name", "Cam"};
    for (const QString& text : texts) {
        list.AddString(text);
        // The caller reports each text after adding it. The extent only grows this way, so the
        // short last item does not reduce it.
        list.UpdateExtent(text);
    }
    const QFontMetrics metrics(list.GetWidget()->font());
    EXPECT_EQ(list.GetHorizontalExtent(), metrics.horizontalAdvance(texts[1]) + 3);
    // Index 7 is past the three items, so nothing is deleted and the extent stays.
    EXPECT_EQ(list.DeleteString(7), LB_ERR);
    EXPECT_EQ(list.GetHorizontalExtent(), metrics.horizontalAdvance(texts[1]) + 3);
    // Deleting returns the number of items left. The widest text is gone, so the extent is
    // measured again and falls to that of "Camera".
    EXPECT_EQ(list.DeleteString(1), 2);
    EXPECT_EQ(list.GetHorizontalExtent(), metrics.horizontalAdvance("Camera") + 3);
    EXPECT_EQ(list.m_nMaxExtent, list.GetHorizontalExtent());
}

} // namespace
