/*
 * Compares a skinned slider with a plain one on the same panel. The fixture gives the panel a flat
 * background and both sliders the range 0 to 10, then waits until the window is exposed. The tests
 * grab the slider's pixels to see what it paints, and send the same key and wheel input to both
 * bars.
 */
#include "platform/ui/CSliderCtrl.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"
#include "whiteboard/shell/controls/scroll/CMySliderControl.h"
#include "whiteboard/shell/controls/tests/PopupPanel.h"
#include "whiteboard/shell/controls/tests/SkinFixture.h"

#include <QTest>
#include <QWheelEvent>
#include <QWidget>

namespace {

class MySliderControlTest : public SkinFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(panel.Create());
        panel.SetBackgroundImage(Picture("Back.png", 200, 100, QColor(30, 140, 60)));
        ASSERT_TRUE(slider.Create(WS_VISIBLE, RECT{20, 20, 180, 50}, &panel, 3001));
        slider.SetRange(0, 10);
        ASSERT_TRUE(plain.Create(WS_VISIBLE, RECT{20, 60, 180, 90}, &panel, 3002));
        plain.SetRange(0, 10);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.GetWidget()));
    }
    void Wheel(CWnd& target)
    {
        // An angle of -120 is one wheel notch towards the user. The event is sent straight to the
        // widget, so the real cursor's place doesn't matter.
        QWheelEvent wheel(QPointF(50, 10), QPointF(), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target.GetWidget(), &wheel);
    }

    // Declared before the sliders and therefore destroyed after them, so their parent outlives
    // them.
    CLxBaseDialog panel{popupPanelTemplate(RECT{200, 200, 400, 300})};
    CMySliderControl slider;
    CSliderCtrl plain;
};

TEST_F(MySliderControlTest, ShowsTheParentBehindKeepsTicksAndDrawsTheThumbPicture)
{
    slider.SetThumbImage(Picture("Thumb.png", 10, 20, QColor(200, 0, 200)));
    slider.SetPos(5);
    const QImage shot = slider.GetWidget()->grab().toImage();
    EXPECT_EQ(shot.pixel(40, 2), qRgb(30, 140, 60));
    const RECT channel = slider.GetChannelRect();
    EXPECT_EQ(shot.pixel(channel.left, 28), qRgb(0, 0, 0)); // tick mark
    const RECT thumb = slider.GetThumbRect();
    EXPECT_EQ(shot.pixel((thumb.left + thumb.right) / 2, thumb.top + 3), qRgb(200, 0, 200));

    slider.SetThumbImage(Missing());
    const QImage bare = slider.GetWidget()->grab().toImage();
    // Without a picture no substitute thumb is drawn: the panel's colour shows where the thumb
    // was.
    EXPECT_EQ(bare.pixel((thumb.left + thumb.right) / 2, thumb.top + 1), qRgb(30, 140, 60));
}

TEST_F(MySliderControlTest, OnlyTheMouseMovesIt)
{
    for (CSliderCtrl* bar : {static_cast<CSliderCtrl*>(&slider), &plain}) {
        bar->SetPos(5);
        bar->SetFocus();
        QTest::keyClick(bar->GetWidget(), Qt::Key_Right);
        Wheel(*bar);
    }
    EXPECT_EQ(slider.GetPos(), 5);
    // The plain bar moved one step for the key and one for the wheel, 5 + 1 + 1 = 7, which proves
    // that the input the skinned slider ignored was really delivered.
    EXPECT_EQ(plain.GetPos(), 7);

    const RECT channel = slider.GetChannelRect();
    QTest::mouseClick(slider.GetWidget(), Qt::LeftButton, {}, QPoint(channel.right, 25));
    // A click at the channel's end takes the thumb there at once, from 5 to 10.
    EXPECT_EQ(slider.GetPos(), 10);
}

} // namespace
