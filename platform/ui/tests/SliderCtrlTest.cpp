// Track bars horizontal and vertical: where the thumb lies, what a press at a point sets, and
// which scroll notice the parent gets.
#include "platform/ui/CSliderCtrl.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Parent that notes the TB_THUMBPOSITION scrolls and answers the other scroll codes without
// recording them, so the expected list holds final positions alone.
class Recorder : public CWnd {
public:
    std::vector<std::pair<UINT, int>> notices; // message, position
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_HSCROLL || message == WM_VSCROLL) {
            if (LOWORD(wParam) == TB_THUMBPOSITION)
                notices.emplace_back(message, int(HIWORD(wParam)));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(SliderCtrl, AVerticalBarRunsFromTheTopAndTellsItsParentWithVerticalScrolls)
{
    Recorder parent;
    ASSERT_TRUE(
        parent.CreateEx(0, QStringLiteral("Parent"), QString(), WS_POPUP, RECT{0, 0, 300, 300}, nullptr, 0));
    CSliderCtrl across, down;
    ASSERT_TRUE(across.Create(WS_VISIBLE, RECT{0, 0, 200, 30}, &parent, 1));
    ASSERT_TRUE(down.Create(WS_VISIBLE | TBS_VERT, RECT{0, 40, 30, 240}, &parent, 2));
    // Position 50 of 0 to 100 puts both thumbs at the middle of their bars.
    for (CSliderCtrl* bar : {&across, &down}) {
        bar->SetRange(0, 100);
        bar->SetPos(50);
    }
    const RECT thumb = down.GetThumbRect();
    EXPECT_LT(thumb.right - thumb.left, 30);
    // The thumb is measured in the bar's own coordinates, so the centre is 200 / 2 = 100, not 140
    // as it would be in the parent.
    EXPECT_NEAR((thumb.top + thumb.bottom) / 2, 100, 3) << "the middle of the 200 high bar";
    const RECT channel = down.GetChannelRect();
    EXPECT_GT(channel.bottom - channel.top, channel.right - channel.left);

    for (CSliderCtrl* bar : {&across, &down}) {
        const RECT c = bar->GetChannelRect();
        // The far end of the channel is its bottom for the vertical bar and its right for the
        // horizontal one. A press there must set the maximum, 100.
        const POINT end = bar == &down ? POINT{15, c.bottom} : POINT{c.right, 15};
        bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(end.x, end.y));
        bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(end.x, end.y));
        EXPECT_EQ(bar->GetPos(), 100);
    }
    const POINT top{15, down.GetChannelRect().top};
    down.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(top.x, top.y));
    down.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(top.x, top.y));
    EXPECT_EQ(down.GetPos(), 0) << "the minimum at the top";
    // Three presses give three notices. The message tells the bars apart: WM_HSCROLL from across,
    // then two WM_VSCROLL from down.
    EXPECT_EQ(parent.notices,
        (std::vector<std::pair<UINT, int>>{{WM_HSCROLL, 100}, {WM_VSCROLL, 100}, {WM_VSCROLL, 0}}));
}

} // namespace
