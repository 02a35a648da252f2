/*
 * Checks a skinned window and a panel by sending them mouse, key and command messages and reading
 * back position, region, pixels and hook calls. ProbeWindow and ProbePanel override the hooks and
 * record what reaches them, so an empty record shows that a message never got to the hook. Pump
 * runs the queue before results that may be posted, such as closing, are checked. SKINKIT_W
 * selects between two builds with different sizes; tests outside its conditions must hold in both.
 */
#include "support/skin/SkinMessages.h"
#include "support/skin/ZynPanel.h"
#include "support/skin/ZynWindow.h"
#include "support/skin/tests/SkinFixture.h"

#include <QWidget>

namespace {

LPARAM panelAt(int x, int y)
{
    return MAKELPARAM(int16_t(x), int16_t(y));
}

class ProbeWindow : public ZynWindow {
public:
    struct Press {
        POINT point;
        BOOL down;
    };
    std::vector<Press> presses;
    // The command the hook turns down. A test sets it before sending that command; 0 lets the
    // window's own handling of a close go ahead.
    UINT refused = 0;
#ifdef SKINKIT_W
    using ZynWindow::OnSizing;
#endif
    using ZynWindow::GetRect;

protected:
    void OnMouse(UINT, POINT point, BOOL down) override
    {
        presses.push_back({point, down});
    }
    int OnButtonEvent(UINT commandId) override
    {
        // Nonzero ends the command here: the window then skips its own handling, which is how the
        // close test keeps the window open.
        return commandId == refused;
    }
};

class Window : public SkinFixture {
protected:
    // Position within the parent, or -1 for a missing child; the caption buttons' real top of -2
    // cannot be taken for that.
    static int XOf(CWnd* window) { return window ? window->GetWidget()->pos().x() : -1; }
    static int YOf(CWnd* window) { return window ? window->GetWidget()->pos().y() : -1; }
    ProbeWindow window;
};

#ifndef SKINKIT_W
TEST_F(Window, SmallSizesAreRaisedAndCaptionButtonsPlaced)
{
    // The 100 by 40 asked for is raised to 164 by 68, and the buttons are placed from the raised
    // width: the close button at 164 - 43 = 121, just as in the 300 wide window below at 300 - 43
    // = 257.
    ASSERT_TRUE(window.CreateView(QStringLiteral("Scanner"), 40, 30, 100, 40, nullptr, 0x0F));
    EXPECT_EQ(window.GetClientRect().Width(), 164);
    EXPECT_EQ(window.GetClientRect().Height(), 68);
    const struct {
        UINT command;
        int x;
    } buttons[] = {{0xE140, 60}, {0xE14C, 80}, {0xE14E, 100}, {0xE14F, 121}};
    for (const auto& b : buttons) {
        EXPECT_EQ(XOf(window.GetDlgItem(b.command)), b.x) << b.command;
        EXPECT_EQ(YOf(window.GetDlgItem(b.command)), -2) << b.command;
    }
    EXPECT_FALSE(window.GetWindowRgn().contains(QPoint(0, 0))) << "rounded corners";
    EXPECT_TRUE(window.GetWindowRgn().contains(QPoint(80, 30)));

    ProbeWindow some;
    ASSERT_TRUE(some.CreateView(QStringLiteral("Scanner"), 0, 0, 300, 200, nullptr, ZynWindow::CloseButton));
    EXPECT_EQ(some.GetDlgItem(0xE140), nullptr);
    EXPECT_EQ(XOf(some.GetDlgItem(0xE14F)), 257);
}

TEST_F(Window, FrameIsPaintedFromItsPiecesAroundTheContent)
{
    ASSERT_TRUE(window.CreateView(QStringLiteral("Scanner"), 0, 0, 300, 200, nullptr, 0));
    const struct {
        int x, y;
        UINT piece;
    } spots[] = {
        {150, 2, 1001}, // top edge
        {4, 2, 1005}, // top-left corner
        {297, 2, 1006}, // top-right corner
        {150, 196, 1003}, // bottom edge
        {3, 100, 1002}, // left edge
        {297, 100, 1004}, // right edge
        {10, 16, 1009}, // top-left decoration
        {278, 20, 1010}, // top-right decoration
    };
    for (const auto& s : spots)
        EXPECT_EQ(PixelOf(window, s.x, s.y), ColourOf(s.piece)) << s.piece;
    EXPECT_EQ(PixelOf(window, 100, 100), QColor(Qt::black)) << "the default content";
}
#endif

TEST_F(Window, PressOnTheFrameDragsAndInsideReachesTheHook)
{
    // Large enough for both builds, since SKINKIT_W raises a window to at least 667 by 150.
    ASSERT_TRUE(window.CreateView(QStringLiteral("Scanner"), 100, 100, 700, 400, nullptr, 0));
    window.ShowWindow(SW_SHOW);
    Pump();
    const RECT before = window.GetWindowRect();
    window.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, panelAt(300, 5));
    EXPECT_TRUE(window.presses.empty()) << "a press on the frame starts a drag";
    EXPECT_TRUE(window.GetMouseDown());
    window.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, panelAt(310, 12));
    Pump();
    EXPECT_EQ(window.GetWindowRect().left, before.left + 10);
    EXPECT_EQ(window.GetWindowRect().top, before.top + 7);
    // The window followed the pointer by (10, 7), so the move's point is (300, 5) again in its new
    // client coordinates and the release adds nothing.
    window.SendMessage(WM_LBUTTONUP, 0, panelAt(300, 5));
    EXPECT_FALSE(window.GetMouseDown());

    // Drops anything the release on the frame may have recorded, so the counts below begin at
    // zero.
    window.presses.clear();
    window.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, panelAt(300, 200));
    ASSERT_EQ(window.presses.size(), 1u);
    EXPECT_EQ(window.presses[0].down, TRUE);
    EXPECT_EQ(window.GetMousePos().y, 200);
    window.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, panelAt(320, 220));
    Pump();
    EXPECT_EQ(window.GetWindowRect().left, before.left + 10) << "no drag from inside";
    window.SendMessage(WM_LBUTTONUP, 0, panelAt(320, 220));
    ASSERT_EQ(window.presses.size(), 2u);
    EXPECT_EQ(window.presses[1].down, FALSE);
}

TEST_F(Window, DoubleClickOnTheFrameMaximisesAndEscapeRestores)
{
    ASSERT_TRUE(window.CreateView(QStringLiteral("Scanner"), 10, 10, 700, 400, nullptr, 0x0F));
    window.ShowWindow(SW_SHOW);
    Pump();
    window.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, panelAt(300, 200));
    Pump();
    EXPECT_FALSE(window.IsFullscreen()) << "a double click inside does not maximise";

    window.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, panelAt(300, 5));
    Pump();
    ASSERT_TRUE(window.IsFullscreen());
    RECT whole, inner;
    window.GetRect(&whole, &inner);
    EXPECT_EQ(whole, inner);
    EXPECT_FALSE(window.GetDlgItem(0xE14F)->IsWindowVisible());
    const RECT client = window.GetClientRect();
    // xored leaves the pixels that only one region has, so an empty result means the regions are
    // equal and the rounding is gone.
    EXPECT_TRUE(window.GetWindowRgn().xored(QRegion(0, 0, client.Width(), client.Height())).isEmpty())
        << "the plain rectangle";

    window.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    Pump();
    EXPECT_FALSE(window.IsFullscreen());
    EXPECT_TRUE(window.GetDlgItem(0xE14F)->IsWindowVisible());
    EXPECT_FALSE(window.GetWindowRgn().contains(QPoint(0, 0)));
}

TEST_F(Window, CloseCommandClosesUnlessTheHookRefusesIt)
{
    ASSERT_TRUE(window.CreateView(QStringLiteral("Scanner"), 10, 10, 700, 400, nullptr, 0x0F));
    window.refused = ZynWindow::ID_CLOSE;
    window.SendMessage(WM_COMMAND, ZynWindow::ID_CLOSE, 0);
    Pump();
    ASSERT_NE(window.GetWidget(), nullptr);

    std::vector<UINT> application;
    ZynWindow::SetApplicationCommandHandler([&](UINT command) { application.push_back(command); });
    window.SendMessage(WM_COMMAND, ZynWindow::ID_APP_ABOUT, 0);
    // The handler belongs to the class, not to one window, and captures a local vector by
    // reference; left in place it would outlive that vector.
    ZynWindow::SetApplicationCommandHandler(nullptr);
    EXPECT_EQ(application, std::vector<UINT>{ZynWindow::ID_APP_ABOUT});

    window.refused = 0;
    // The close caption button sends the command on a quick click.
    CWnd* close = window.GetDlgItem(ZynWindow::ID_CLOSE);
    ASSERT_NE(close, nullptr);
    close->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, panelAt(2, 2));
    close->SendMessage(WM_LBUTTONUP, 0, panelAt(2, 2));
    EXPECT_NE(window.GetWidget(), nullptr) << "WM_CLOSE is posted";
    Pump();
    EXPECT_EQ(window.GetWidget(), nullptr);
}

#ifdef SKINKIT_W
TEST_F(Window, SecondBuildSizesAndPlacesDifferently)
{
    ASSERT_TRUE(window.CreateView(QStringLiteral("Scanner"), 0, 0, 100, 40, nullptr, 0x0F));
    EXPECT_FALSE(window.IsWindowVisible()) << "created hidden";
    EXPECT_EQ(window.GetClientRect().Width(), 667);
    EXPECT_EQ(window.GetClientRect().Height(), 150);
    EXPECT_EQ(XOf(window.GetDlgItem(0xE140)), 667 - 138);
    EXPECT_EQ(XOf(window.GetDlgItem(0xE14F)), 667 - 63);
    EXPECT_EQ(YOf(window.GetDlgItem(0xE14F)), 8);
    RECT whole, inner;
    window.GetRect(&whole, &inner);
    // The frame takes 13 pixels left and right, 26 above and 64 below; the sizing test rests on
    // these sums, 26 across and 90 down.
    EXPECT_EQ(inner, (RECT{13, 26, 667 - 13, 150 - 64}));
}

TEST_F(Window, SecondBuildSizingKeepsTheInnerAreaAtFourToThree)
{
    // The kept size less 26 by 90 of frame is about four to three: 600 high leaves 510 and gets
    // 681 across, 700 wide leaves 674 and gets 504 down, the least width 667 leaves 641 and gets
    // 480 down. The left and top edges stay put.
    const struct {
        RECT dragged;
        RECT kept;
    } cases[] = {
        {{10, 20, 10 + 1000, 20 + 600}, {10, 20, 10 + 707, 20 + 600}}, // too wide: the height decides
        {{0, 0, 700, 900}, {0, 0, 700, 594}}, // too tall: the width decides
        {{0, 0, 300, 200}, {0, 0, 667, 570}}, // raised to the least size
    };
    for (const auto& c : cases) {
        RECT rect = c.dragged;
        window.OnSizing(&rect);
        EXPECT_EQ(rect, c.kept) << c.dragged.right;
    }
}
#endif

class ProbePanel : public ZynPanel {
public:
    std::vector<UINT> keys;

protected:
    int OnKeyboard(UINT key, UINT, UINT, BOOL down) override
    {
        // A release is marked with bit 0x10000, which lies above the virtual-key codes, so presses
        // and releases share one list in their order.
        keys.push_back(down ? key : key | 0x10000);
        return 1;
    }
};

class Panel : public SkinFixture {
protected:
    // framed hands over the handle of window as the last argument, which gives the panel its
    // frame. SKINKIT_W has no such argument, so framed is dropped there.
    BOOL Create(ProbePanel& panel, CWnd* parent, bool framed, int x = 100, int y = 50)
    {
        (void)framed;
        return panel.CreatePanel(QStringLiteral("Camera"), x, y, parent, QString(),
            Solid(600, 470, QColor(5, 60, 5)), RGB(255, 0, 255), FALSE
#ifndef SKINKIT_W
            ,
            framed ? window.GetSafeHwnd() : 0
#endif
        );
    }
    // Declared before panel so that it outlives the panel it is parent to.
    CommandSink window;
    ProbePanel panel;
};

TEST_F(Panel, OwnedFormIsAToolWindowOfItsParentAtItsFacesSize)
{
    ProbePanel owned;
    ASSERT_TRUE(owned.CreatePanel(QStringLiteral("Tools"), 100, 50, &window, QString(),
        Solid(300, 200, Qt::gray), RGB(255, 0, 255), FALSE
#ifndef SKINKIT_W
        ,
        0
#endif
        ));
    Pump();
    EXPECT_TRUE(owned.GetExStyle() & WS_EX_TOOLWINDOW);
    EXPECT_EQ(owned.GetParent(), &window);
    // The size comes from the 300 by 200 face alone: 100 + 300 = 400 and 50 + 200 = 250.
    EXPECT_EQ(owned.GetWindowRect(), (RECT{100, 50, 400, 250}));
    EXPECT_EQ(PixelOf(owned, 5, 5), QColor(Qt::gray)) << "the face";
}

TEST_F(Panel, CloseCommandIsLetThroughOnlyWithItsStyle)
{
    ASSERT_TRUE(Create(panel, &window, false));
    panel.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    ASSERT_NE(panel.GetWidget(), nullptr);
    // The style counts when the command arrives, so it can be set after creation.
    panel.SetPanelStyle(ZynPanel::Closable);
    panel.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    EXPECT_EQ(panel.GetWidget(), nullptr);
}

TEST_F(Panel, DragMovesOnlyWithTheDragStyle)
{
    for (const DWORD style : {DWORD(0), ZynPanel::Draggable}) {
        // A new panel per style, so that both start from (100, 50).
        ProbePanel moved;
        ASSERT_TRUE(Create(moved, &window, false, 100, 50));
        moved.SetPanelStyle(style);
        Pump();
        moved.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, panelAt(50, 50));
        moved.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, panelAt(70, 45));
        // The release itself moves nothing: (70, 45) in the moved panel would otherwise add
        // another (20, -5).
        moved.SendMessage(WM_LBUTTONUP, 0, panelAt(70, 45));
        // The button flag is still set here, so it is the release that must have ended the drag.
        moved.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, panelAt(90, 90)); // after the release
        Pump();
        const RECT rect = moved.GetWindowRect();
        EXPECT_EQ(rect.left, style ? 120 : 100) << style;
        EXPECT_EQ(rect.top, style ? 45 : 50) << style;
    }
}

TEST_F(Panel, KeysGoToTheHookOrOnToTheParent)
{
    ASSERT_TRUE(Create(panel, &window, false));
    panel.SendMessage(WM_KEYDOWN, 'A', 1);
    panel.SendMessage(WM_KEYUP, 'A', 1);
    EXPECT_EQ(panel.keys, (std::vector<UINT>{'A', 'A' | 0x10000}));

    struct KeySink : CommandSink {
        std::vector<std::pair<UINT, WPARAM>> keys;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_KEYDOWN || message == WM_KEYUP)
                keys.emplace_back(message, wParam);
            return CommandSink::WindowProc(message, wParam, lParam);
        }
    } parent;
    ProbePanel passing;
    ASSERT_TRUE(Create(passing, &parent, false));
    passing.SetPanelStyle(ZynPanel::KeysToParent);
    passing.SendMessage(WM_KEYDOWN, 'B', 1);
    passing.SendMessage(WM_KEYUP, 'B', 1);
    // Pump comes first, so the check holds whether the keys are sent on or posted.
    Pump();
    EXPECT_TRUE(passing.keys.empty());
    EXPECT_EQ(parent.keys, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, 'B'}, {WM_KEYUP, 'B'}}));
}

#ifndef SKINKIT_W
TEST_F(Panel, FramedFormPaintsItsContentWithDecorations)
{
    ASSERT_TRUE(Create(panel, &window, true));
    EXPECT_FALSE(panel.GetExStyle() & WS_EX_TOOLWINDOW);
    EXPECT_EQ(PixelOf(panel, 5, 5), QColor(5, 60, 5)) << "the face";
    EXPECT_EQ(PixelOf(panel, 300, 200), QColor(Qt::black)) << "the default content";
    EXPECT_EQ(PixelOf(panel, 15, 29), ColourOf(1009)) << "top-left decoration from (10, 24)";
    EXPECT_EQ(PixelOf(panel, 580, 452), ColourOf(1012)) << "bottom-right decoration from (573, 444)";
}

TEST_F(Panel, DoubleClickMaximisesInsideTheContentAndAnyRestores)
{
    ASSERT_TRUE(Create(panel, &window, true));
    Pump();
    panel.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, panelAt(5, 5));
    Pump();
    EXPECT_FALSE(panel.IsFullscreen()) << "outside the content area";
    // The other way round from ZynWindow, where the frame maximises and a double click inside does
    // nothing.
    panel.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, panelAt(100, 100));
    Pump();
    ASSERT_TRUE(panel.IsFullscreen());
    const RECT client = panel.GetClientRect();
    EXPECT_TRUE(panel.GetWindowRgn().xored(QRegion(0, 0, client.Width(), client.Height())).isEmpty());
    // A point this close to the corner would not maximise the panel, yet it restores it: in full
    // screen the place does not matter.
    panel.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, panelAt(1, 1));
    Pump();
    EXPECT_FALSE(panel.IsFullscreen());
    EXPECT_FALSE(panel.GetWindowRgn().contains(QPoint(0, 0))) << "rounded again";
}
#endif

} // namespace
