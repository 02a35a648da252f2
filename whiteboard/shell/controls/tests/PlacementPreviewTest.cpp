// The picture placement previews: where each style puts the picture, and the buttons drawing
// it over the current page in miniature.
#include "platform/ui/CDialog.h"
#include "whiteboard/shell/controls/drawing/BoardState.h"
#include "whiteboard/shell/controls/drawing/CButtonImageStyle.h"
#include "whiteboard/shell/controls/drawing/PicturePlacement.h"

#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using Style = PicturePlacementStyle;

TEST(PicturePlacement, EachStyleScalesThePageIntoTheButton)
{
    struct Case {
        const char* what;
        Style style;
        QSize page, picture;
        std::vector<QRect> rects;
    };
    const QSize page(1024, 768);
    // The page shrinks to the button by 80 / 1024, the same as 60 / 768, so a 512 by 384 picture
    // becomes 40 by 30. Centred, it starts at (80 - 40) / 2 = 20 and (60 - 30) / 2 = 15. A tall
    // picture that is fitted stays at the left edge. Tiling also yields the column at 80 and the
    // row at 60, which begin just past the button. A 10 pixel tile would be 0.78 pixels wide, so
    // the list is empty, as it is for an empty picture or page.
    const Case cases[] = {
        {"centre", Style::Center, page, {512, 384}, {{20, 15, 40, 30}}},
        {"fit, wide", Style::Fit, page, {512, 384}, {{0, 0, 80, 60}}},
        {"fit, tall picture by its height", Style::Fit, page, {384, 768}, {{0, 0, 30, 60}}},
        {"stretch", Style::Stretch, page, {10, 10}, {{0, 0, 80, 60}}},
        {"centre, larger than the page", Style::Center, page, {2048, 768}, {{-40, 0, 160, 60}}},
        {"tile", Style::Tile, page, {512, 384},
            {{0, 0, 40, 30}, {40, 0, 40, 30}, {80, 0, 40, 30}, {0, 30, 40, 30}, {40, 30, 40, 30},
                {80, 30, 40, 30}, {0, 60, 40, 30}, {40, 60, 40, 30}, {80, 60, 40, 30}}},
        {"tile below a pixel", Style::Tile, page, {10, 10}, {}},
        {"no picture", Style::Center, page, {0, 0}, {}},
        {"no page size", Style::Stretch, {0, 768}, {10, 10}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PicturePlacementRects(c.style, {80, 60}, c.page, c.picture), c.rects) << c.what;
}

class PlacementButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(panel_.Create());
        QImage red(512, 384, QImage::Format_RGB32);
        red.fill(Qt::red);
        picture_ = folder_.filePath("red.png");
        ASSERT_TRUE(red.save(picture_));
        // With 80 by 60 the button has the size used in the table above, so the centred picture
        // covers 20 to 60 across and 15 to 45 down.
        ASSERT_TRUE(button_.Create("", BS_OWNERDRAW | WS_VISIBLE, RECT{0, 0, 80, 60}, &panel_, 100));
        ASSERT_TRUE(button_.AttachPicture());
    }
    // The page callback is global and would otherwise carry over into the next test.
    void TearDown() override { BoardState::SetCurrentPage(nullptr); }
    QImage Shot() { return button_.GetWidget()->grab().toImage(); }

    // The folder and the panel are declared before the button, so they are destroyed after it.
    QTemporaryDir folder_;
    CDialog panel_{DialogTemplate{QStringLiteral("#32770"), {}, RECT{0, 0, 200, 100}, WS_POPUP, 0, {}}};
    CButtonImageCenterStyle button_;
    QString picture_;
};

TEST_F(PlacementButtonTest, DrawsThePictureOnAWhitePageOnlyWithACurrentPage)
{
    const QRgb white = qRgb(255, 255, 255), red = qRgb(255, 0, 0);
    button_.SetImageFile(picture_);
    EXPECT_NE(Shot().pixel(5, 5), white) << "no page: not even the white area";

    BoardState::SetCurrentPage([] { return SIZE{1024, 768}; });
    QImage shot = Shot();
    EXPECT_EQ(shot.pixel(5, 5), white);
    EXPECT_EQ(shot.pixel(40, 30), red);
    // Column 19 is the last one before the picture and column 60 the first one after it, so the
    // two checks fix its width exactly.
    EXPECT_EQ(shot.pixel(19, 30), white);
    EXPECT_EQ(shot.pixel(60, 30), white);

    // The red picture was showing before, so white in the middle also proves that a failed load
    // drops the old picture.
    button_.SetImageFile(folder_.filePath("no-such-picture.png"));
    shot = Shot();
    EXPECT_EQ(shot.pixel(40, 30), white) << "an unreadable file leaves the white page";
}

TEST_F(PlacementButtonTest, KeepsAPathOfTheBufferLengthAndTheTooltipText)
{
    button_.SetImageFile(QString(300, u'a'));
    // A path of 300 characters is cut to the limit and not refused.
    EXPECT_EQ(button_.picturePath.size(), CButtonImageStyle::kMaxPathLength);

    // A null text creates no tooltip window at all.
    button_.SetTooltip(nullptr);
    EXPECT_FALSE(button_.tooltip.IsCreated());
    const QString first = QStringLiteral("Centre"), second = QStringLiteral("Centred on the page");
    button_.SetTooltip(&first);
    button_.SetTooltip(&second);
    // Setting a second text changes the one existing tool instead of adding another.
    EXPECT_EQ(button_.tooltip.GetToolCount(), 1);
    EXPECT_EQ(button_.tooltip.GetToolText(1), second);
    EXPECT_TRUE(button_.tooltip.IsActive());
}

} // namespace
