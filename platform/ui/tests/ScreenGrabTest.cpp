// Screen copies on the offscreen platform, where a rectangle inside one of our windows is
// copied from that window.
#include "platform/ui/ScreenGrab.h"

#include "platform/ui/CWnd.h"

#include <QColor>
#include <QCursor>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A window at (100, 80) of 200 x 100, green.
class GreenWindow : public CWnd {
protected:
    void OnPaint(QPainter& dc) override { dc.fillRect(0, 0, 200, 100, QColor(0, 200, 0)); }
};

// Shows the green window and parks the pointer outside it, so that a test starts with a known
// picture under its rectangle.
class ScreenGrabTest : public ::testing::Test {
protected:
    ScreenGrabTest()
    {
        window.CreateEx(0, "GrabTarget", "", WS_POPUP, {100, 80, 300, 180}, nullptr, 0);
        window.ShowWindow(SW_SHOW);
        // The window has to be on screen before a copy can hold its pixels.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.GetWidget()));
        QCursor::setPos(600, 500);
    }

    GreenWindow window;
};

TEST_F(ScreenGrabTest, ARectangleComesOutAtItsSizeWithTheWindowsPixels)
{
    // The rectangle gives right and bottom as exclusive edges: 170 - 120 = 50 wide and 120 - 90 =
    // 30 high, wholly inside the window.
    const QImage picture = GrabScreenWithCursor(RECT{120, 90, 170, 120}, GrabCursor::Omitted);
    ASSERT_EQ(picture.size(), QSize(50, 30));
    EXPECT_EQ(picture.pixel(0, 0), qRgb(0, 200, 0));
    EXPECT_EQ(picture.pixel(49, 29), qRgb(0, 200, 0));
    // 3780 dots per metre is 96 dots per inch, rounded.
    EXPECT_EQ(picture.dotsPerMeterX(), 3780);
    EXPECT_TRUE(GrabScreenWithCursor(RECT{120, 90, 120, 120}).isNull()) << "an empty rectangle";
}

TEST_F(ScreenGrabTest, ThePointerIsDrawnInOnlyWhenAskedAndWhereItIs)
{
    QCursor::setPos(130, 100);
    // A platform may ignore setPos, and then the pixels below would prove nothing about the
    // pointer.
    if (QCursor::pos() != QPoint(130, 100))
        GTEST_SKIP() << "the platform does not move the pointer";
    const RECT rect{120, 90, 170, 120};
    const QImage with = GrabScreenWithCursor(rect, GrabCursor::DrawnIn);
    const QImage without = GrabScreenWithCursor(rect, GrabCursor::Omitted);
    // The pointer's tip is at (130 - 120, 100 - 90) = (10, 10) in the picture, so (12, 15) is 2
    // right of it and 5 below.
    EXPECT_EQ(without.pixel(12, 15), qRgb(0, 200, 0));
    EXPECT_NE(with.pixel(12, 15), qRgb(0, 200, 0)) << "inside the arrow, below its tip";
    EXPECT_EQ(with.pixel(40, 5), qRgb(0, 200, 0)) << "away from the pointer";
}

TEST_F(ScreenGrabTest, HiddenWindowsAreLeftOutOfTheCopyAndShownAgain)
{
    CWnd* hidden[] = {&window};
    const QImage picture = GrabScreenRegion(RECT{120, 90, 170, 120}, hidden);
    ASSERT_EQ(picture.size(), QSize(50, 30));
    // The same spot is green while the window shows, so another colour proves that the window was
    // out of the copy.
    EXPECT_NE(picture.pixel(10, 10), qRgb(0, 200, 0));
    EXPECT_TRUE(window.IsWindowVisible());
}

} // namespace
