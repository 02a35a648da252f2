/*
 * Drives ZynButton and ZynHyperlink through window messages and checks what they paint, what state
 * they keep and which commands reach their owner. The Button fixture swaps the tick source for a
 * counter that the tests advance by hand, so hold times are exact and need no waiting. Its
 * pictures differ in colour, so one pixel tells which of them is showing. The Hyperlink fixture
 * records the addresses it is asked to open in place of opening them. A test has to call Create
 * before it sends messages to the fixture's button.
 */
#include "platform/shell/LinkOpener.h"
#include "support/skin/ZynButton.h"
#include "support/skin/ZynHyperlink.h"
#include "support/skin/tests/SkinFixture.h"

#include <QUrl>
#include <QWidget>

namespace {

constexpr UINT kId = 1201;
constexpr COLORREF kButtonMagenta = RGB(255, 0, 255);

// Runs on from test to test, as nothing resets it; the tests rely on differences between two
// readings, not on the value itself.
DWORD fakeTick = 100000;
DWORD fakeTickCount()
{
    return fakeTick;
}

// Packs client coordinates the way mouse messages carry them: x in the low word, y in the high
// word.
LPARAM at(int x, int y)
{
    return MAKELPARAM(int16_t(x), int16_t(y));
}

class Button : public SkinFixture {
protected:
    Button() { ZynButton::SetTickSource(fakeTickCount); }
    // The source is set by a static call and does not belong to one button, so it is taken out
    // here lest the fake stay in force for later tests.
    ~Button() override { ZynButton::SetTickSource(nullptr); }

    // A button whose pictures are each one colour: normal, hover, disabled and three check states.
    void Create(int kind, int states = 3)
    {
        // A failed ASSERT_TRUE leaves only Create; the calling test carries on after it.
        ASSERT_TRUE(button.CreateButton(kind, 10, 20, &owner, &owner, kId, QString(), Solid(30, 16, normal),
            Solid(30, 16, hover), Solid(30, 16, disabled), checks, states, kButtonMagenta, TRUE));
    }
    QColor Shown() { return PixelOf(button, 5, 5); }
    void Click(DWORD heldMs = 10)
    {
        button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(5, 5));
        // Time moves on between press and release, so the button sees a hold of exactly heldMs;
        // the default of 10 is far below the limit for a quick release.
        fakeTick += heldMs;
        button.SendMessage(WM_LBUTTONUP, 0, at(5, 5));
    }

    const QColor normal{10, 10, 10};
    const QColor hover{20, 20, 20};
    const QColor disabled{30, 30, 30};
    const QImage checks[3]
        = {Solid(30, 16, QColor(41, 0, 0)), Solid(30, 16, QColor(42, 0, 0)), Solid(30, 16, QColor(43, 0, 0))};
    // Declared before the button, so it is destroyed after the child that has it as parent.
    CommandSink owner;
    ZynButton button;
};

TEST_F(Button, TakesTheSizeAndPlaceOfItsFace)
{
    Create(ZynButton::PushButton);
    // Create passes only a position, 10 and 20; the 30 by 16 size has to come from the normal
    // picture.
    EXPECT_EQ(button.GetWindowRect().Width(), 30);
    EXPECT_EQ(button.GetWindowRect().Height(), 16);
    EXPECT_EQ(button.GetDlgCtrlID(), kId);
    EXPECT_EQ(button.GetParent(), &owner);
    EXPECT_TRUE(button.HasWindowRgn());
}

TEST_F(Button, PushButtonSendsOnAQuickReleaseOnly)
{
    Create(ZynButton::PushButton);
    // 2999 ms is the longest hold that still sends; at 3000 the release sends nothing, so the
    // count stays at the one command of the first click.
    Click(2999);
    EXPECT_EQ(owner.commands, std::vector<UINT>{kId});
    Click(3000);
    EXPECT_EQ(owner.commands.size(), 1u) << "held for 3000 ms: nothing on release";
    EXPECT_EQ(button.GetCheckState(), 0);
}

TEST_F(Button, HoldTimeGrowsWhileHeldAndIsZeroAfter)
{
    Create(ZynButton::PushButton);
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(5, 5));
    EXPECT_TRUE(button.GetHoldState());
    EXPECT_EQ(Shown(), checks[0].pixelColor(0, 0)) << "held shows the pressed picture";
    fakeTick += 1200;
    EXPECT_EQ(button.GetHoldTime(), 1200u);
    fakeTick += 2000;
    // 1200 and 2000 add up to 3200 ms, which is past the limit, so the release below leaves the
    // command list empty.
    EXPECT_EQ(button.GetHoldTime(), 3200u);
    button.SendMessage(WM_LBUTTONUP, 0, at(5, 5));
    EXPECT_FALSE(button.GetHoldState());
    EXPECT_EQ(button.GetHoldTime(), 0u);
    EXPECT_TRUE(owner.commands.empty());
}

TEST_F(Button, CyclingCheckButtonWalksItsStatesAndPictures)
{
    Create(ZynButton::CyclingCheck);
    // Clicks lead to states 1, 2, 3 and then 0. States 1 to 3 show checks[0] to checks[2], and
    // state 0 goes back to the normal picture.
    const QColor expected[]
        = {checks[0].pixelColor(0, 0), checks[1].pixelColor(0, 0), checks[2].pixelColor(0, 0), normal};
    for (int click = 0; click < 4; ++click) {
        Click();
        EXPECT_EQ(button.GetCheckState(), (click + 1) % 4) << click;
        EXPECT_EQ(Shown(), expected[click]) << click;
    }
    EXPECT_EQ(owner.commands.size(), 4u);
}

TEST_F(Button, PressButtonSendsOnThePress)
{
    Create(ZynButton::PressButton);
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(5, 5));
    // The command is there before the release, and the release must not add a second one.
    EXPECT_EQ(owner.commands, std::vector<UINT>{kId});
    button.SendMessage(WM_LBUTTONUP, 0, at(5, 5));
    EXPECT_EQ(owner.commands.size(), 1u);
}

TEST_F(Button, SetCheckClampsAndTurnsButtonsIntoCyclingOnes)
{
    // For example, 12 is clamped to 3 and the click wraps it to 0, while -4 becomes 0 and the
    // click moves it to 1. A plain push button would stay at 0, so even setting state 0 makes it
    // cycle. OwnerCheck keeps its 2 through the click.
    const struct {
        int kind;
        int state;
        int clamped;
        int afterClick; // check state after one click: a cycling button advances
    } cases[] = {
        {ZynButton::PushButton, 12, 3, 0},
        {ZynButton::PressButton, 1, 1, 2},
        {ZynButton::OwnerCheck, 2, 2, 2},
        {ZynButton::PushButton, -4, 0, 1},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh button, because SetCheck changes how later clicks are handled.
        ZynButton other;
        ASSERT_TRUE(other.CreateButton(c.kind, 0, 0, &owner, &owner, kId, QString(), Solid(8, 8, normal),
            QImage(), QImage(), checks, 3, kButtonMagenta, FALSE));
        other.SetCheck(c.state);
        EXPECT_EQ(other.GetCheckState(), c.clamped) << c.kind;
        other.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(1, 1));
        other.SendMessage(WM_LBUTTONUP, 0, at(1, 1));
        EXPECT_EQ(other.GetCheckState(), c.afterClick) << c.kind;
    }
}

TEST_F(Button, HoverAndDisabledPictures)
{
    Create(ZynButton::PushButton);
    EXPECT_EQ(Shown(), normal);
    button.SendMessage(WM_MOUSEMOVE, 0, at(3, 3));
    EXPECT_EQ(Shown(), hover);
    // x = 40 lies beyond the 30 pixel width, so the button takes this move as the pointer leaving.
    button.SendMessage(WM_MOUSEMOVE, 0, at(40, 3));
    EXPECT_EQ(Shown(), normal) << "leaving the button";
    button.EnableWindow(false);
    EXPECT_EQ(Shown(), disabled);
}

TEST_F(Button, MissingPicturesFallBackToTheNormalOneThenToTheKits)
{
    ZynButton own;
    // With a normal picture but no hover picture, hovering keeps showing the normal one.
    ASSERT_TRUE(own.CreateButton(ZynButton::PushButton, 0, 0, &owner, &owner, kId, QString(),
        Solid(8, 8, normal), QImage(), QImage(), nullptr, 1, kButtonMagenta, FALSE));
    own.SendMessage(WM_MOUSEMOVE, 0, at(1, 1));
    EXPECT_EQ(PixelOf(own, 1, 1), normal);

    ZynButton kits;
    // Without any picture the kit's own bitmaps serve: 1032 normal, 1031 hover, 1030 pressed and
    // 1029 disabled. The width of 24 is the one the fixture gives these ids.
    ASSERT_TRUE(kits.CreateButton(ZynButton::PushButton, 0, 0, &owner, &owner, kId, QString(), QImage(),
        QImage(), QImage(), nullptr, 1, kButtonMagenta, FALSE));
    EXPECT_EQ(kits.GetWindowRect().Width(), 24);
    EXPECT_EQ(PixelOf(kits, 1, 1), ColourOf(1032));
    kits.SendMessage(WM_MOUSEMOVE, 0, at(1, 1));
    EXPECT_EQ(PixelOf(kits, 1, 1), ColourOf(1031));
    kits.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(1, 1));
    EXPECT_EQ(PixelOf(kits, 1, 1), ColourOf(1030));
    kits.SendMessage(WM_LBUTTONUP, 0, at(1, 1));
    kits.EnableWindow(false);
    EXPECT_EQ(PixelOf(kits, 1, 1), ColourOf(1029));
}

#ifdef SKINKIT_W
// Records presses without passing them to the base class, and answers non-zero only for the
// command id held in refused.
class HookedButton : public ZynButton {
public:
    std::vector<POINT> presses;
    UINT refused = 0;

protected:
    void OnMouse(UINT, POINT point) override { presses.push_back(point); }
    int OnButtonEvent(UINT commandId) override { return commandId == refused; }
};

TEST_F(Button, SecondBuildHooksTakePressesAndCommands)
{
    HookedButton hooked;
    ASSERT_TRUE(hooked.CreateButton(ZynButton::MouseHook, 0, 0, &owner, &owner, kId, QString(),
        Solid(8, 8, normal), QImage(), QImage(), nullptr, 1, kButtonMagenta, FALSE));
    hooked.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(2, 3));
    ASSERT_EQ(hooked.presses.size(), 1u);
    EXPECT_EQ(hooked.presses[0].y, 3);
    EXPECT_FALSE(hooked.GetHoldState()) << "the press does nothing else";

    hooked.refused = 7;
    // Command 7 equals refused, so the hook returns non-zero and the message itself yields 0.
    EXPECT_EQ(hooked.SendMessage(WM_COMMAND, 7, 0), 0);
}
#endif

class Hyperlink : public testing::Test {
protected:
    Hyperlink()
    {
        // The handler captures this, so the destructor has to remove it before the fixture's list
        // goes away.
        shell::SetLinkHandlerForTests([this](const QUrl& url) {
            opened.push_back(url.toString());
            return true;
        });
        // The rectangle gives edges, not a size: the link is 80 by 20, so x = 200 in the hover
        // test is outside it.
        link.CreateEx(
            0, QString(), QStringLiteral("Site"), WS_CHILD | WS_VISIBLE, RECT{5, 5, 85, 25}, &owner, 77);
    }
    ~Hyperlink() override { shell::SetLinkHandlerForTests(nullptr); }

    std::vector<QString> opened;
    CommandSink owner;
    ZynHyperlink link;
};

TEST_F(Hyperlink, ClickOpensWebTargetsOnlyAndMarksVisited)
{
    const struct {
        const char* target;
        bool opens;
    } cases[] = {{"", false}, {"https://example.org/help", true}, {"file:///etc/passwd", false}};
    for (const auto& c : cases) {
        opened.clear();
        // One link serves all cases, so the list and the visited mark are cleared each time;
        // otherwise the mark would still be set from the case before.
        link.m_bVisited = 0;
        link.m_strURL = QString::fromUtf8(c.target);
        link.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(3, 3));
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.target;
        EXPECT_EQ(link.m_bVisited, 1) << c.target;
    }
}

TEST_F(Hyperlink, ColourFollowsHoverAndVisits)
{
    EXPECT_EQ(link.TextColour(), RGB(0, 0, 255));
    link.SendMessage(WM_MOUSEMOVE, 0, at(3, 3));
    EXPECT_EQ(link.m_bHover, 1);
    EXPECT_EQ(link.TextColour(), RGB(208, 192, 255));
    EXPECT_EQ(link.GetWidget()->cursor().shape(), Qt::PointingHandCursor);
    link.SendMessage(WM_MOUSEMOVE, 0, at(200, 3));
    EXPECT_EQ(link.m_bHover, 0);
    // This test sets no target, yet the press marks the link visited and changes its colour.
    link.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(3, 3));
    EXPECT_EQ(link.TextColour(), RGB(128, 0, 128));
}

} // namespace
