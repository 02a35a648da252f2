/*
 * Drives a slider and a wheel control with mouse messages and checks the position, the posted
 * commands and the painted pixels. SendMessage acts at once, so GetPos can be read straight after
 * it, while commands reach the owner when Pump runs the queue. The images are plain colours, so
 * one pixel tells which image was drawn there. The expected numbers follow from the image sizes
 * and ranges: change one and the cases must be worked out again.
 */
#include "support/skin/ZynSlider.h"
#include "support/skin/ZynWheel.h"
#include "support/skin/tests/SkinFixture.h"

#include <QWidget>

namespace {

constexpr UINT kWheelId = 1301;
constexpr COLORREF kWheelMagenta = RGB(255, 0, 255);
const QColor kTrack(10, 10, 10);
const QColor kFilled(0, 200, 0);
const QColor kThumb(0, 0, 200);
const QColor kDisabled(90, 90, 90);

LPARAM wheelAt(int x, int y)
{
    return MAKELPARAM(int16_t(x), int16_t(y));
}

class Slider : public SkinFixture {
protected:
    // Only the SKINKIT_W build takes margins, so elsewhere the argument is dropped. A failed
    // ASSERT_TRUE returns from this helper alone; the calling test runs on.
    void Create(ZynSlider& slider, BOOL vertical, BOOL meter, QSize track, QSize thumb, int margins = 0)
    {
        (void)margins;
        ASSERT_TRUE(slider.CreateSlider(5, 5, &owner, &owner, kWheelId, vertical, meter,
#ifdef SKINKIT_W
            margins, margins,
#endif
            QString(), Solid(track.width(), track.height(), kTrack),
            Solid(track.width(), track.height(), kFilled), Solid(thumb.width(), thumb.height(), kThumb),
            Solid(track.width(), track.height(), kDisabled), kWheelMagenta, FALSE));
    }
    // Where along the row the filled track gives way to something else.
    static int FilledUpTo(CWnd& window, int y)
    {
        // grab() renders the widget now, so the last SetPos shows without an event loop.
        const QImage shown = window.GetWidget()->grab().toImage();
        int x = 0;
        while (x < shown.width() && shown.pixelColor(x, y) == kFilled)
            ++x;
        return x;
    }

    // Declared before the slider, which is created with its address, so that it is destroyed after
    // it.
    CommandSink owner;
    ZynSlider slider;
};

TEST_F(Slider, PressPositionsFollowTheThumbsTravel)
{
    Create(slider, FALSE, FALSE, {200, 12}, {20, 12});
    slider.SetRange(10, 110);
    // The thumb's centre travels from x 10 to 190, 180 pixels for 100 steps, and the fraction is
    // cut: x 189 gives 10 + 179 * 100 / 180 = 109, and x 11 still gives 10. Presses beyond either
    // end count as that end.
    const struct {
        int x;
        int pos;
    } cases[] = {{10, 10}, {100, 60}, {195, 110}, {0, 10}, {189, 109}, {11, 10}};
    for (const auto& c : cases) {
        slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, wheelAt(c.x, 6));
        EXPECT_EQ(slider.GetPos(), c.pos) << c.x;
        EXPECT_TRUE(slider.GetThumbState());
        slider.SendMessage(WM_LBUTTONUP, 0, wheelAt(c.x, 6));
        EXPECT_FALSE(slider.GetThumbState());
    }
}

TEST_F(Slider, DragPostsACommandPerStepAndOwnerReadsThePosition)
{
    Create(slider, FALSE, FALSE, {200, 12}, {20, 12});
    slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, wheelAt(10, 6));
    slider.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, wheelAt(60, 6));
    slider.SendMessage(WM_MOUSEMOVE, 0, wheelAt(150, 6)); // the button is up: no step
    EXPECT_TRUE(owner.commands.empty()) << "commands are posted, not sent";
    // The release is a step as well: (100 - 10) * 100 / 180 = 50. Press, one move with the button
    // down and release make three commands.
    slider.SendMessage(WM_LBUTTONUP, 0, wheelAt(100, 6));
    Pump();
    EXPECT_EQ(owner.commands, (std::vector<UINT>{kWheelId, kWheelId, kWheelId}));
    EXPECT_EQ(slider.GetPos(), 50);
}

TEST_F(Slider, VerticalSliderHasItsMaximumAtTheTop)
{
    Create(slider, TRUE, FALSE, {12, 100}, {12, 10});
    // The centre of the 10-pixel thumb travels from y 5 to 95, so y 2 counts as the top end and y
    // 50 gives (95 - 50) * 100 / 90 = 50.
    slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, wheelAt(6, 2));
    EXPECT_EQ(slider.GetPos(), 100);
    slider.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, wheelAt(6, 50));
    EXPECT_EQ(slider.GetPos(), 50);
    slider.SendMessage(WM_LBUTTONUP, 0, wheelAt(6, 99));
    EXPECT_EQ(slider.GetPos(), 0);
}

TEST_F(Slider, ThumbAndFillAreDrawnWhereThePositionSays)
{
    Create(slider, FALSE, FALSE, {200, 12}, {20, 12});
    slider.SetPos(50);
    // The thumb's left edge is 50 * 180 / 100 = 90, where the fill ends; the thumb covers 90 to
    // 109.
    EXPECT_EQ(FilledUpTo(slider, 6), 90);
    EXPECT_EQ(PixelOf(slider, 95, 6), kThumb);
    EXPECT_EQ(PixelOf(slider, 150, 6), kTrack);
    slider.SetPos(100);
    EXPECT_EQ(PixelOf(slider, 150, 6), kFilled);
    EXPECT_EQ(PixelOf(slider, 185, 6), kThumb);
    slider.EnableWindow(false);
    EXPECT_EQ(PixelOf(slider, 150, 6), kDisabled);
}

TEST_F(Slider, MeterWithMarkFillsEachHalfByItsOwnScale)
{
    Create(slider, FALSE, TRUE, {200, 12}, {20, 12});
    slider.SetSep(50);
    const struct {
        int pos;
        int filled;
    } cases[] = {{25, 50}, {75, 150}, {50, 100}};
    for (const auto& c : cases) {
        slider.SetPos(c.pos);
        // Row 0 is free of the mark, which in row 6 would end the scan at x 100. At 75 the fill
        // runs to 100 + 25 * 100 / 50 = 150.
        EXPECT_EQ(FilledUpTo(slider, 0), c.filled) << c.pos;
        EXPECT_EQ(PixelOf(slider, 100, 6), QColor(255, 0, 0)) << "the mark wheelAt the middle";
    }
    slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, wheelAt(10, 6));
    EXPECT_EQ(slider.GetPos(), 50) << "a meter takes no mouse input";
    EXPECT_FALSE(slider.GetThumbState());
}

TEST_F(Slider, RangePositionAndMarkIgnoreValuesOutsideTheRange)
{
    Create(slider, FALSE, FALSE, {200, 12}, {20, 12});
    slider.SetPos(80);
    slider.SetRange(50, 50);
    EXPECT_EQ(slider.GetRangeMin(), 0) << "a minimum not below the maximum is ignored";
    slider.SetRange(0, 60);
    EXPECT_EQ(slider.GetPos(), 60) << "the position is pulled into the range";
    slider.SetPos(61);
    EXPECT_EQ(slider.GetPos(), 60);

    slider.SetRange(0, 100);
    slider.SetSep(50);
    slider.SetPos(100);
    slider.SetSep(-1);
    EXPECT_EQ(PixelOf(slider, 100, 6), QColor(255, 0, 0)) << "-1 is outside the range: the mark stays";
    // The lower minimum brings -1 into the range, so the same SetSep call is now accepted and
    // takes the mark away.
    slider.SetRange(-10, 100);
    slider.SetSep(-1);
    EXPECT_NE(PixelOf(slider, 100, 6), QColor(255, 0, 0)) << "a negative mark inside the range removes it";
}

#ifdef SKINKIT_W
TEST_F(Slider, SecondBuildMarginsShortenTheThumbsTravel)
{
    Create(slider, FALSE, FALSE, {200, 12}, {20, 12}, 10);
    // Two margins and the thumb leave 200 - 20 - 20 = 160 pixels, so the centre travels from 20 to
    // 180 and x 100 gives 80 * 100 / 160 = 50.
    const struct {
        int x;
        int pos;
    } cases[] = {{20, 0}, {100, 50}, {180, 100}};
    for (const auto& c : cases) {
        slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, wheelAt(c.x, 6));
        slider.SendMessage(WM_LBUTTONUP, 0, wheelAt(c.x, 6));
        EXPECT_EQ(slider.GetPos(), c.pos) << c.x;
    }
    slider.SetPos(0);
    EXPECT_EQ(PixelOf(slider, 15, 6), kThumb);
    slider.SetPos(100);
    EXPECT_EQ(PixelOf(slider, 175, 6), kThumb);
    EXPECT_NE(PixelOf(slider, 195, 6), kThumb);
}
#endif

class Wheel : public SkinFixture {
protected:
    Wheel()
    {
        QImage knob = Solid(10, 10, QColor(200, 0, 0));
        knob.setPixelColor(0, 0, QColor(255, 0, 255));
        // EXPECT here, as the ASSERT macros return from the function and so do not compile in a
        // constructor.
        EXPECT_TRUE(wheel.CreateWheel(0, 0, &owner, &owner, kWheelId, QString(), Solid(137, 137, kTrack),
            knob, QImage(), kWheelMagenta, FALSE));
    }
    CommandSink owner;
    ZynWheel wheel;
};

TEST_F(Wheel, DefaultKnobSitsStraightAboveTheCentre)
{
    EXPECT_EQ(wheel.GetRangeMin(), -50);
    EXPECT_EQ(wheel.GetRangeMax(), 50);
    EXPECT_EQ(wheel.KnobCentre().x, 68);
    EXPECT_EQ(wheel.KnobCentre().y, 14);
    EXPECT_EQ(PixelOf(wheel, 68, 14), QColor(200, 0, 0));
    // The 10-pixel knob around (68, 14) begins at (63, 9), the corner given the key colour.
    EXPECT_EQ(PixelOf(wheel, 63, 9), kTrack) << "the knob's key colour is see-through";
    wheel.EnableWindow(false);
    EXPECT_EQ(PixelOf(wheel, 68, 14), ColourOf(1050));
}

TEST_F(Wheel, PressesOnTheArcSetThePosition)
{
    // The cases run in order on one wheel: a refused press leaves the position of the case before,
    // so 28 and -28 repeat. The point (68, 122) is 54 from the centre like the accepted ones; only
    // its angle rules it out.
    const struct {
        POINT point;
        int pos;
    } cases[] = {
        {{68, 14}, 0}, // straight up
        {{68 + 54, 68}, 28}, // right: 90 degrees
        {{68, 122}, 28}, // straight below lies outside the arc
        {{68, 40}, 28}, // inside the inner radius
        {{68 - 54, 68}, -28}, // left
        {{68, 1}, -28}, // beyond the outer radius
    };
    for (const auto& c : cases) {
        wheel.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, wheelAt(c.point.x, c.point.y));
        wheel.SendMessage(WM_LBUTTONUP, 0, wheelAt(c.point.x, c.point.y));
        EXPECT_EQ(wheel.GetPos(), c.pos) << c.point.x << "," << c.point.y;
    }
}

TEST_F(Wheel, DragPostsEveryStepEvenOffTheArc)
{
    wheel.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, wheelAt(68, 14));
    EXPECT_TRUE(wheel.GetThumbState());
    wheel.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, wheelAt(68 + 54, 68));
    wheel.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, wheelAt(68, 68)); // the centre: no change
    wheel.SendMessage(WM_LBUTTONUP, 0, wheelAt(68, 130));
    EXPECT_FALSE(wheel.GetThumbState());
    EXPECT_EQ(wheel.GetPos(), 28);
    Pump();
    // Press, two moves and release make four commands, including those that left the position
    // alone.
    EXPECT_EQ(owner.commands.size(), 4u);
    wheel.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, wheelAt(68, 14));
    EXPECT_EQ(wheel.GetPos(), 28) << "no drag runs after the release";
}

TEST_F(Wheel, AreaRangeAndPosition)
{
    // Centre (50, 50), radii 10 to 30, angles counted clockwise from straight up. With 0 to 180
    // spread over -90 to 90 degrees one step is one degree: a press at the far right gives 180,
    // and 90 puts the knob at the top, on the middle radius 20.
    wheel.SetWheelArea(50, 50, 10, 30, -90, 90);
    wheel.SetRange(0, 180);
    // Points at exactly the outer and the inner radius belong to the wheel.
    EXPECT_TRUE(wheel.PtInWheel({50, 20}));
    EXPECT_TRUE(wheel.PtInWheel({50, 40}));
    EXPECT_FALSE(wheel.PtInWheel({50, 45}));
    EXPECT_FALSE(wheel.PtInWheel({40, 60})) << "below the arc";
    wheel.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, wheelAt(70, 50));
    EXPECT_EQ(wheel.GetPos(), 180);
    wheel.SetPos(181);
    EXPECT_EQ(wheel.GetPos(), 180);
    wheel.SetPos(90);
    EXPECT_EQ(wheel.KnobCentre().x, 50);
    EXPECT_EQ(wheel.KnobCentre().y, 30);

    ZynWheel sameAngles;
    ASSERT_TRUE(sameAngles.CreateWheel(
        0, 0, &owner, &owner, kWheelId, QString(), QImage(), QImage(), QImage(), kWheelMagenta, FALSE));
    // Equal angles leave no span to divide by, so the press must leave the position as it is.
    sameAngles.SetWheelArea(68, 68, 44, 64, 0, 0);
    sameAngles.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, wheelAt(68, 14));
    EXPECT_EQ(sameAngles.GetPos(), 0) << "equal angles give no position";
}

} // namespace
