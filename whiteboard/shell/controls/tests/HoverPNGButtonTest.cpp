/*
 * Checks the PNG button: how state and style choose its picture, how loaded pictures set its size,
 * and how mouse input reaches its hooks and tooltip. The first test drives the look rules as plain
 * data; the others bind a real button to a panel and read fields, grabbed pixels or counted
 * commands. Pictures must be loaded before a look is tested, since they also give the button its
 * size. The customiser flag and the program choice are global, so TearDown puts both back.
 */
#include "platform/ui/CDialog.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/ControlsForm.h"
#include "whiteboard/shell/controls/HoverButtonLook.h"
#include "whiteboard/shell/controls/ToolBarCustomizer.h"
#include "whiteboard/shell/controls/tests/SkinFixture.h"

#include <QBrush>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QTest>
#include <QWidget>

namespace {

constexpr UINT IDC_BRIGHTNESS = 1400;

using Look = HoverButtonLook;

TEST(HoverButtonLook, StateAndStyleChooseThePicture)
{
    struct Case {
        const char* name;
        Look::State state;
        Look::Picture picture;
        Look::Brush brush;
        bool veil;
    };
    using P = Look::Picture;
    using B = Look::Brush;
    // The state lists style, disabled, pressed, check mode, checked and hover, then an optional
    // flag for the older form. Style 0 looks only at checked: even disabled it gets no veil. For
    // the other styles disabled comes first, and hover gives the normal, selected or hover picture
    // for styles 1, 2 and 3.
    const Case cases[] = {
        {"plain", {2, false, false, false, false, false}, P::Normal, B::Normal, false},
        {"disabled shows normal with veil", {2, true, false, false, false, false}, P::Normal, B::Normal,
            true},
        {"disabled wins over pressed", {2, true, true, true, true, true}, P::Normal, B::Normal, true},
        {"pressed", {2, false, true, false, false, false}, P::Selected, B::Selected, false},
        {"checked in check mode", {1, false, false, true, true, false}, P::Selected, B::Selected, false},
        {"checked without check mode", {2, false, false, false, true, false}, P::Normal, B::Normal, false},
        {"two-state checked", {0, false, false, false, true, false}, P::Selected, B::Selected, false},
        {"two-state ignores pressed and hover", {0, true, true, true, false, true}, P::Normal, B::Normal,
            false},
        {"hover style 1", {1, false, false, false, false, true}, P::Normal, B::Normal, false},
        {"hover style 2", {2, false, false, false, false, true}, P::Selected, B::Selected, false},
        {"hover style 3", {3, false, false, false, false, true}, P::Hover, B::Hover, false},
        {"older form: disabled without veil", {2, true, false, false, false, false, true}, P::Normal,
            B::Normal, false},
    };
    for (const Case& c : cases) {
        const Look look = Look::Of(c.state);
        EXPECT_EQ(look.picture, c.picture) << c.name;
        EXPECT_EQ(look.brush, c.brush) << c.name;
        EXPECT_EQ(look.greyVeil, c.veil) << c.name;
    }
}

DialogTemplate hoverPanelTemplate()
{
    DialogTemplate t;
    t.rect = RECT{100, 100, 400, 300};
    t.style = WS_POPUP | WS_VISIBLE;
    t.controls = {{IDC_BRIGHTNESS, ControlKind::OwnerDrawButton, RECT{20, 20, 30, 30}, "", "", ""}};
    return t;
}

class HoverButtonPanel : public CDialog {
public:
    HoverButtonPanel()
        : CDialog(hoverPanelTemplate())
    {
    }
    CHoverPNGButton button;
    int clicks = 0;

protected:
    void DoDataExchange() override { DDX_Control(IDC_BRIGHTNESS, button); }
    // Counts the button's commands, so a test can tell a completed click from a press that was
    // refused. Other commands go on to the base class.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(DWORD(wParam)) == IDC_BRIGHTNESS) {
            ++clicks;
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }
};

class HoverPNGButtonTest : public SkinFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(panel.Create());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.GetWidget()));
        normal = Picture("BrightnessOut-Normal.png", 40, 20, QColor(0, 0, 200));
        selected = Picture("BrightnessOut-Select.png", 40, 20, QColor(0, 200, 0));
        // The three pictures differ in colour, so one pixel tells which was drawn.
        disabled = Picture("BrightnessOut-Disable.png", 40, 20, QColor(200, 0, 0));
    }
    void TearDown() override
    {
        SetToolBarCustomizerShown(false);
        // Puts back the program that the other tests rely on; some tests switch it.
        ControlsForm::Use(ControlsForm::Program::Whiteboard);
    }

    // The default point is the centre of the 40 x 20 pictures.
    QRgb Pixel(int x = 20, int y = 10) { return button().GetWidget()->grab().toImage().pixel(x, y); }
    CHoverPNGButton& button() { return panel.button; }
    QWidget* widget() { return panel.button.GetWidget(); }

    HoverButtonPanel panel;
    QString normal, selected, disabled;
};

TEST_F(HoverPNGButtonTest, PicturesSetTheSizeAndOtherLettersOnlyReapplyIt)
{
    button().LoadPNG(normal, 'o');
    Picture("Big-Select.png", 50, 30, Qt::green);
    // The picture loaded last sets the size, whichever state it is for, so the button grows from
    // 40 x 20 to 50 x 30.
    button().LoadPNG(folder_.path() + "\\Big-Select.png", 'q'); // as the panels spell it
    EXPECT_EQ(button().GetWindowRect().Width(), 50);
    EXPECT_EQ(button().GetWindowRect().Height(), 30);
    // The panel starts at 100 and the button at 20 inside it, so its screen position is 120.
    EXPECT_EQ(button().GetWindowRect().left, 120); // not moved

    button().MoveWindow(20, 20, 5, 5);
    QImage* before = button().m_pImageNormal.get();
    // An unknown letter reports success but keeps the normal picture. It restores the size of the
    // last loaded picture, 50 x 30, and not the 40 x 20 of the file named here.
    EXPECT_TRUE(button().LoadPNG(normal, 'x'));
    EXPECT_EQ(button().m_pImageNormal.get(), before);
    EXPECT_EQ(button().GetClientRect(), (RECT{0, 0, 50, 30}));

    // A file that cannot be loaded shrinks the button to nothing, so the next lines load a picture
    // before moving it.
    button().LoadPNG(Missing(), 'o');
    EXPECT_EQ(button().GetClientRect(), (RECT{0, 0, 0, 0}));

    button().LoadPNG(normal, 'o');
    button().MoveTo(60, 70);
    // MoveTo takes panel coordinates and keeps the size: 100 + 60 = 160 on the left and 160 + 40 =
    // 200 on the right.
    EXPECT_EQ(button().GetWindowRect(), (RECT{160, 170, 200, 190}));
}

TEST_F(HoverPNGButtonTest, ViewerNumbersTheStatesOthersOnlyLetterThem)
{
    using Program = ControlsForm::Program;
    for (const Program program : {Program::Whiteboard, Program::Viewer}) {
        ControlsForm::Use(program);
        // A new button for each program, so a picture from the first round cannot satisfy the
        // second.
        CHoverPNGButton loaded;
        loaded.LoadPNG(selected, 2);
        EXPECT_EQ(loaded.m_pImageSelected != nullptr, program == Program::Viewer) << int(program);
    }
}

TEST_F(HoverPNGButtonTest, DisabledCheckedAndHoveredLooks)
{
    button().LoadPNG(normal, 'o');
    button().LoadPNG(selected, 'q');
    button().LoadPNG(disabled, 'r');
    EXPECT_EQ(Pixel(), qRgb(0, 0, 200));

    button().EnableWindow(false);
    // Half of F0F0F0 over the normal picture; the disabled picture is never drawn.
    const QColor veiled(Pixel());
    // Red tells the pictures apart: over the normal one it is (0 + 240) / 2 = 120, while the
    // disabled one would give 220.
    EXPECT_NEAR(veiled.red(), 0xF0 / 2, 2);
    EXPECT_NEAR(veiled.blue(), (200 + 0xF0) / 2, 2);
    button().EnableWindow(true);

    // Checked shows only in style 0 or in check mode. The three steps try it without either, then
    // with style 0, then with style 2 and check mode.
    button().m_bChecked = TRUE;
    EXPECT_EQ(Pixel(), qRgb(0, 0, 200));
    button().m_nHoverStyle = 0;
    EXPECT_EQ(Pixel(), qRgb(0, 200, 0));
    button().m_nHoverStyle = 2;
    button().m_bCheckMode = TRUE;
    EXPECT_EQ(Pixel(), qRgb(0, 200, 0));
    button().m_bChecked = FALSE;

    QTest::mouseMove(widget(), QPoint(10, 10));
    QElapsedTimer clock;
    clock.start();
    // The hover flag may be set only once events are processed, so the loop pumps them until it
    // appears, for at most five seconds.
    while (!button().m_bHover && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(button().m_bHover);
    EXPECT_EQ(Pixel(), qRgb(0, 200, 0));
    // The leave event is sent directly, so the test does not depend on where the real pointer
    // goes.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget(), &leave);
    EXPECT_FALSE(button().m_bHover);
    EXPECT_EQ(Pixel(), qRgb(0, 0, 200));
}

TEST_F(HoverPNGButtonTest, CaptionIsCentredAndDrawnOnlyWithFontAndBrush)
{
    button().LoadPNG(normal, 'o');
    // Without a font there is nothing to measure with. The caption is set again once the font
    // exists, and that call yields the position.
    button().SetCaption("Hi");
    button().m_pFont = std::make_unique<QFont>("DejaVu Sans", 8);
    button().SetCaption("Hi");
    EXPECT_GT(button().m_nCaptionX, 0);
    EXPECT_GT(button().m_nCaptionY, 0);
    // Centred text must start left of the middle of the 40 pixel wide picture.
    EXPECT_LT(button().m_nCaptionX, 20);
    const QImage bare = widget()->grab().toImage();
    // Setting the colour supplies the brush, so the caption appears only from here on.
    button().SetTextColor(0xFFFFFFFF);
    const QImage captioned = widget()->grab().toImage();
    EXPECT_NE(bare, captioned);

    button().SetCaption("A caption far wider than forty pixels");
    // Centring a text wider than the button would give a negative start; it is held at 0 so the
    // beginning stays visible.
    EXPECT_EQ(button().m_nCaptionX, 0);
}

TEST_F(HoverPNGButtonTest, HooksTicksAndTheCustomiserLock)
{
    button().LoadPNG(normal, 'o');
    std::vector<std::string> calls;
    button().m_pfnOnPress = [&] { calls.push_back("press"); };
    button().m_pfnOnRelease = [&] { calls.push_back("release"); };
    button().m_pfnOnRightPress = [&] { calls.push_back("right"); };
    button().m_pfnOnLeave = [&] { calls.push_back("leave"); };

    QTest::mousePress(widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(button().m_bPressed);
    EXPECT_NE(button().m_dwPressTick, 0u);
    QTest::mouseRelease(widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(button().m_dwPressTick, 0u);
    EXPECT_FALSE(button().m_bPressed);
    QTest::mouseClick(widget(), Qt::RightButton, {}, QPoint(5, 5));
    // Tracking is armed by hand, so that the leave event below reports to the hook and clears the
    // flag.
    button().m_bTracking = TRUE;
    button().TrackMouseEvent(TME_LEAVE, 1);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget(), &leave);
    EXPECT_EQ(calls, (std::vector<std::string>{"press", "release", "right", "leave"}));
    // Only the left click sends a command; the right click runs its hook alone.
    EXPECT_EQ(panel.clicks, 1);
    EXPECT_FALSE(button().m_bTracking);

    calls.clear();
    SetToolBarCustomizerShown(true);
    QTest::mousePress(widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(button().m_bPressed);
    // The refused press left nothing to complete, so this release adds no click and the count
    // stays at 1.
    QTest::mouseRelease(widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(panel.clicks, 1);

    // The customiser is still shown; with its own lock flag off, the button takes clicks again.
    button().m_bClickLock = FALSE;
    calls.clear();
    QTest::mouseClick(widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(calls, (std::vector<std::string>{"press", "release"}));
    EXPECT_EQ(panel.clicks, 2);
}

TEST_F(HoverPNGButtonTest, OlderFormKeepsNoPressTimeAndNoVeil)
{
    ControlsForm::Use(ControlsForm::Program::ClassManager);
    button().LoadPNG(normal, 'o');
    QTest::mousePress(widget(), Qt::LeftButton, {}, QPoint(5, 5));
    // The press is taken, but this form leaves the tick at 0, where the Whiteboard form records
    // it.
    EXPECT_EQ(button().m_dwPressTick, 0u);
    QTest::mouseRelease(widget(), Qt::LeftButton, {}, QPoint(5, 5));
    button().EnableWindow(false);
    EXPECT_EQ(Pixel(), qRgb(0, 0, 200));
}

TEST_F(HoverPNGButtonTest, DragHookRunsForEveryMoveWithTheButtonHeldAfterAPress)
{
    button().LoadPNG(normal, 'o');
    std::vector<int> drags;
    button().m_pfnOnDrag = [&](int data) { drags.push_back(data); };
    button().m_nUserData = 7;
    // This move comes before dragging is enabled and before a press, so it must not reach the
    // hook.
    QTest::mouseMove(widget(), QPoint(5, 5));
    button().m_bDragEnabled = TRUE;
    QTest::mousePress(widget(), Qt::LeftButton, {}, QPoint(5, 5));
    for (int x : {8, 12, 30})
        QTest::mouseMove(widget(), QPoint(x, 5));
    QTest::mouseRelease(widget(), Qt::LeftButton, {}, QPoint(30, 5));
    QTest::mouseMove(widget(), QPoint(10, 5));
    // Only the three moves between press and release count, and each passes m_nUserData.
    EXPECT_EQ(drags, (std::vector<int>{7, 7, 7}));
}

TEST_F(HoverPNGButtonTest, TooltipIsMadeInactiveByTheFilterAndArmedBySetTooltip)
{
    button().LoadPNG(normal, 'o');
    // The tooltip window is made only when the first message passes through the button's filter,
    // not by loading a picture.
    EXPECT_FALSE(button().m_tooltip.IsCreated());
    EXPECT_TRUE(button().m_bNoFilterYet);
    QTest::mouseMove(widget(), QPoint(5, 5));
    EXPECT_FALSE(button().m_bNoFilterYet);
    ASSERT_TRUE(button().m_tooltip.IsCreated());
    EXPECT_FALSE(button().m_tooltip.IsActive());
    EXPECT_NE(button().m_tooltip.GetExStyle() & WS_EX_TRANSPARENT, 0u);

    button().SetTooltip("Brightness -");
    // A second text replaces the first under the same tool id 1, so the tool count stays at 1.
    button().SetTooltip("Brightness +");
    EXPECT_TRUE(button().m_tooltip.IsActive());
    EXPECT_EQ(button().m_tooltip.GetToolCount(), 1);
    EXPECT_EQ(button().m_tooltip.GetToolText(1), "Brightness +");
    EXPECT_EQ(button().m_strTooltip, "Brightness +");
}

} // namespace
