// The system scroll bar: the owner's scroll information, clamped as Windows clamps it, and the
// user's scrolling reported to the parent with the bar's codes.
#include "platform/ui/CScrollBar.h"

#include <QScrollBar>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Parent of the bar that keeps the scroll messages it receives, in order, instead of passing them
// to CWnd.
class ScrollOwner : public CWnd {
public:
    struct Scroll {
        UINT message;
        UINT code;
        int position;
        HWND bar;
    };
    std::vector<Scroll> scrolls;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_HSCROLL || message == WM_VSCROLL) {
            // The low word of wParam is the scroll code, the high word the position and lParam the
            // bar. The position has 16 bits here, which is ample for the range up to 999.
            scrolls.push_back({message, LOWORD(wParam), HIWORD(wParam), HWND(lParam)});
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ScrollBarTest : public ::testing::Test {
protected:
    // Gives the bar a range up to 999 with a page of 200 and the position at 300, the state from
    // which both tests start.
    ScrollBarTest()
    {
        owner.CreateEx(0, "ScrollOwner", "", 0, {0, 0, 300, 200}, nullptr, 0);
        bar.Create(SBS_VERT | WS_VISIBLE, {280, 0, 300, 200}, &owner, 7);
        SCROLLINFO info;
        info.fMask = SIF_ALL;
        info.nMax = 999;
        info.nPage = 200;
        info.nPos = 300;
        bar.SetScrollInfo(&info);
    }
    // The body runs before the members are destroyed, so the owner's window goes while the C++
    // objects of owner and bar still exist.
    ~ScrollBarTest() override { owner.DestroyWindow(); }

    // Finds the Qt scroll bar inside the control's widget, or null if there is none.
    QScrollBar* Qt() { return bar.GetWidget()->findChild<QScrollBar*>(); }
    SCROLLINFO Info()
    {
        SCROLLINFO info;
        bar.GetScrollInfo(&info);
        return info;
    }

    ScrollOwner owner;
    CScrollBar bar;
};

TEST_F(ScrollBarTest, KeepsTheOwnersInformationWithThePositionInsideTheRange)
{
    EXPECT_EQ(Info().nMax, 999);
    EXPECT_EQ(Info().nPage, 200u);
    EXPECT_EQ(Info().nPos, 300);
    ASSERT_NE(Qt(), nullptr);
    // The last position is nMax - nPage + 1, here 999 - 200 + 1 = 800.
    EXPECT_EQ(Qt()->maximum(), 800); // the last position shows the last page
    EXPECT_EQ(Qt()->value(), 300);

    SCROLLINFO past;
    // With SIF_POS alone the range and page stay as they were, so 5000 is clamped to 800 and -4 to
    // 0.
    past.fMask = SIF_POS;
    past.nPos = 5000;
    bar.SetScrollInfo(&past);
    EXPECT_EQ(Info().nPos, 800);
    past.nPos = -4;
    bar.SetScrollInfo(&past);
    EXPECT_EQ(Info().nPos, 0);
}

TEST_F(ScrollBarTest, TheUsersScrollingReachesTheParentWithItsCode)
{
    struct Case {
        QAbstractSlider::SliderAction action;
        UINT code;
    };
    const Case cases[] = {{QAbstractSlider::SliderSingleStepAdd, SB_LINEDOWN},
        {QAbstractSlider::SliderSingleStepSub, SB_LINEUP}, {QAbstractSlider::SliderPageStepAdd, SB_PAGEDOWN},
        {QAbstractSlider::SliderPageStepSub, SB_PAGEUP}};
    for (const Case& c : cases) {
        // Cleared for each action, so that the size check below proves one action sends exactly
        // one message.
        owner.scrolls.clear();
        Qt()->triggerAction(c.action);
        ASSERT_EQ(owner.scrolls.size(), 1u);
        EXPECT_EQ(owner.scrolls[0].message, WM_VSCROLL);
        EXPECT_EQ(owner.scrolls[0].code, c.code);
        EXPECT_EQ(owner.scrolls[0].bar, bar.GetSafeHwnd());
    }

    owner.scrolls.clear();
    // Plays a drag: moving the slider while it is held sends the track code, and letting go sends
    // the final position even though the value has not changed since.
    Qt()->setSliderDown(true);
    Qt()->setSliderPosition(450);
    Qt()->setSliderDown(false);
    ASSERT_EQ(owner.scrolls.size(), 2u);
    EXPECT_EQ(owner.scrolls[0].code, SB_THUMBTRACK);
    EXPECT_EQ(owner.scrolls[0].position, 450);
    EXPECT_EQ(owner.scrolls[1].code, SB_THUMBPOSITION);
    EXPECT_EQ(owner.scrolls[1].position, 450);
}

} // namespace
