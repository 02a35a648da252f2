// The shell's small dialogs on the offscreen platform: the welcome page's button and box, the
// questions' answers and places, the hint's look and the About dialog's parts.
#include "platform/ui/ScreenMetrics.h"
#include "whiteboard/shell/dialogs/CAboutDlg.h"
#include "whiteboard/shell/dialogs/CMouseDialog.h"
#include "whiteboard/shell/dialogs/CMouseHintDislog.h"
#include "whiteboard/shell/dialogs/CProject_Warning_Dialog.h"
#include "whiteboard/shell/dialogs/CScreen_Capture_Ask_Dlg.h"
#include "whiteboard/shell/dialogs/CSplashDlg.h"
#include "whiteboard/shell/dialogs/CSwitchToTransDialog.h"
#include "whiteboard/shell/dialogs/CVisorOptionPanel.h"

#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

const std::filesystem::path kImage = DIALOGS_IMAGE_DIR;

// Renders the widget itself rather than the screen, so the pixel positions tested below count from
// the window's own top left corner.
QImage shot(CWnd& window)
{
    return window.GetWidget()->grab().toImage();
}

// Presses and releases 4 pixels in from the control's top left corner, in the control's own
// coordinates, so the control has to be larger than that to be hit.
void click(CWnd& control)
{
    QTest::mouseClick(control.GetWidget(), Qt::LeftButton, {}, QPoint(4, 4));
}

TEST(WelcomePageDialog, ClickAsksForHelpAndTheBoxSetsTheNextStartsFlag)
{
    CSplashDlg splash;
    // Folder and language go in before Create: the position file and the background checked below
    // follow from them.
    splash.installFolder = kImage;
    splash.languageId = 1033;
    int helps = 0;
    std::vector<bool> flags;
    splash.m_pfnOnClick = [&] { ++helps; };
    splash.m_pfnOnShowFlag = [&](bool show) { flags.push_back(show); };
    ASSERT_TRUE(splash.Create());
    splash.ShowWindow(SW_SHOW);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(splash.GetWidget()));

    EXPECT_EQ(splash.GetWindowText(), "Welcome to Quor+");
    EXPECT_EQ(splash.controlPosFile, kImage / "Config" / "ControlItemPos_enUS.ini");
    ASSERT_NE(splash.backgroundImage, nullptr);
    EXPECT_FALSE(splash.backgroundImage->isNull());
    // The picture sets the page's width, so the client area must match it exactly.
    EXPECT_EQ(splash.GetClientRect().Width(), splash.backgroundImage->width());
    EXPECT_GT(splash.m_btnClick.m_nWidth, 0);
    EXPECT_EQ(splash.m_btnClick.GetWidget()->pos(), QPoint(54, 323));
    EXPECT_EQ(splash.m_chkDoNotShow.GetWidget()->pos(), QPoint(17, 367));

    click(splash.m_btnClick);
    EXPECT_EQ(helps, 1);
    // The callback gets whether the page shows at the next start, the opposite of the tick: the
    // first click reports false, the second true.
    click(splash.m_chkDoNotShow);
    click(splash.m_chkDoNotShow);
    EXPECT_EQ(flags, (std::vector<bool>{false, true}));
    EXPECT_TRUE(splash.IsWindowVisible()) << "the page stays open";
}

// Without a window manager there is no caption: the page's own close button and Esc close it,
// Enter does not.
TEST(WelcomePageDialog, ItsCloseButtonAndEscCloseItWithoutACaption)
{
    // Each way of closing gets a page of its own, since the round before leaves its page hidden.
    for (const bool byButton : {true, false}) {
        CSplashDlg splash;
        splash.installFolder = kImage;
        splash.languageId = 1033;
        ASSERT_TRUE(splash.Create());
        splash.ShowWindow(SW_SHOW);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(splash.GetWidget()));
        ASSERT_GT(splash.m_btnClose.m_nWidth, 0) << "its picture is in the image";
        const QRect button = splash.m_btnClose.GetWidget()->geometry();
        // QRect::right() is the last column inside the button, so 1 more gives its outer edge; the
        // 6 is the margin, the same as at the top.
        EXPECT_EQ(button.right() + 1 + 6, splash.GetClientRect().Width()) << "in the top right corner";
        EXPECT_EQ(button.top(), 6);
        // Enter is tried first, while the page is still open, so that the check after it can tell
        // an ignored key from a closed page.
        QTest::keyClick(splash.GetWidget(), Qt::Key_Return);
        EXPECT_TRUE(splash.IsWindowVisible());
        if (byButton)
            click(splash.m_btnClose);
        else
            QTest::keyClick(splash.GetWidget(), Qt::Key_Escape);
        EXPECT_FALSE(splash.IsWindowVisible()) << (byButton ? "close button" : "Esc");
    }
}

TEST(ShellQuestions, AnswersComeBackFromTheModalRun)
{
    // DoModal blocks until the dialog ends, so the click is queued beforehand: the zero timer
    // fires once the modal loop runs and sends the WM_COMMAND a clicked button would send. The
    // dialog may be captured by reference because it outlives the call that fires the timer.
    const auto answer = [](CDialog& dialog, UINT button) {
        QTimer::singleShot(0, [&dialog, button] {
            dialog.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(button), WORD(BN_CLICKED)), 0);
        });
        return dialog.DoModal();
    };
    {
        CMouseDialog mouse;
        EXPECT_EQ(answer(mouse, IDOK), int(IDOK));
        EXPECT_EQ(mouse.GetWindowRect().top, 0);
        EXPECT_EQ(mouse.GetWindowText(), "Warning");
        EXPECT_EQ(mouse.GetDlgItem(IDOK)->GetWindowText(), "Yes");
        EXPECT_EQ(mouse.GetDlgItem(CMouseDialog::IDC_TEXT)->GetWindowText(),
            "Switching to mouse mode will delete the background.  Do you want to continue?");
    }
    {
        // The work area is 40 shorter than the screen, which tells the two apart: the expected top
        // is (800 - height) / 2, while centring in the work area would put the window 20 higher.
        SetScreenLayoutOverride(ScreenLayout{SIZE{1000, 800}, RECT{0, 0, 1000, 760}});
        CScreen_Capture_Ask_Dlg ask;
        EXPECT_EQ(answer(ask, IDCANCEL), int(IDCANCEL));
        // The override is lifted once the answer is in, so that the questions after this one do
        // not inherit the made-up screen.
        SetScreenLayoutOverride(std::nullopt);
        const QRect window = ask.GetWidget()->geometry();
        EXPECT_EQ(window.left(), (1000 - window.width()) / 2);
        EXPECT_EQ(window.top(), (800 - window.height()) / 2);
        EXPECT_TRUE(ask.IsTopMost());
        EXPECT_EQ(ask.GetWindowText(), "Capture Background");
    }
    {
        // The work area starts 200 right of the screen's edge; the dialog is centred in its
        // width but not moved by its left edge.
        SetScreenLayoutOverride(ScreenLayout{SIZE{1400, 900}, RECT{200, 40, 1400, 860}});
        CSwitchToTransDialog warning;
        EXPECT_EQ(answer(warning, IDCANCEL), int(IDCANCEL));
        SetScreenLayoutOverride(std::nullopt);
        const QRect window = warning.GetWidget()->geometry();
        // 1200 is the work area's width, 1400 - 200. A window 400 wide is expected at 400; adding
        // the area's left edge would give 600.
        EXPECT_EQ(window.left(), (1200 - window.width()) / 2);
        EXPECT_EQ(window.top(), 100);
        EXPECT_EQ(warning.GetWindowText(), "Warning");
        EXPECT_EQ(warning.GetDlgItem(IDOK)->GetWindowText(), "Yes");
        EXPECT_EQ(warning.GetDlgItem(IDCANCEL)->GetWindowText(), "No");
        EXPECT_EQ(warning.GetDlgItem(IDC_QUESTION_TEXT)->GetWindowText(),
            "Switching to Virtual Transparency  mode will delete the background.  Do you want to continue?");
    }
    {
        CProject_Warning_Dialog warning;
        EXPECT_EQ(answer(warning, IDOK), int(IDOK));
        EXPECT_EQ(warning.GetDlgItem(CProject_Warning_Dialog::IDC_TEXT)->GetWindowText(),
            "Too many windows are open. Please close one or more windows.");
    }
}

TEST(DesktopModeHint, IsAThreeQuarterOpaqueDarkStripWithItsText)
{
    CMouseHintDislog hint;
    ASSERT_TRUE(hint.Create());
    EXPECT_EQ(hint.GetWindowRect(), (RECT{50, 40, 400, 70}));
    EXPECT_TRUE(hint.GetExStyle() & WS_EX_LAYERED);
    // 192 / 255 is about 0.753; the tolerance leaves room for rounding where the opacity is
    // stored.
    EXPECT_NEAR(hint.GetWindowOpacity(), 192.0 / 255, 0.01);
    hint.ShowWindow(SW_SHOW);
    const QImage picture = shot(hint);
    // The strip is 350 x 30, so this pixel lies 10 from its right edge and 5 from its bottom edge.
    EXPECT_LT(qGray(picture.pixel(340, 25)), 128) << "dark behind the text";
    EXPECT_EQ(hint.hintText, "Click here again to go back to virtual transparency.");
}

TEST(AboutDialog, ShowsLogosTextsAndTheLegalText)
{
    CAboutDlg about(kImage);
    ASSERT_TRUE(about.Create());
    about.ShowWindow(SW_SHOW);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about.GetWidget()));
    ASSERT_NE(about.m_pProductLogo, nullptr);
    EXPECT_FALSE(about.m_pProductLogo->isNull());
    EXPECT_FALSE(about.m_pMakerLogo->isNull());
    EXPECT_EQ(about.m_strProductName.GetWindowText(), "Quor+");
    EXPECT_EQ(about.m_strVersionDate.GetWindowText(), "1.0, December 2026");
    EXPECT_EQ(about.m_btnClose.GetWindowText(), "Close");
    EXPECT_GT(about.m_editLegal.GetTextLength(), 20);
    EXPECT_LT(about.m_editLegal.GetLineCount(), 12) << "wrapped at the box's width";
    EXPECT_EQ(about.m_strRights.m_crBack, kTransparentBack);
    const QImage picture = shot(about);
    // The two pixels in row 300 bracket the field's left edge: white at x 15, not yet white at x
    // 8.
    EXPECT_EQ(picture.pixel(15, 300), qRgb(255, 255, 255)) << "the white field";
    EXPECT_NE(picture.pixel(8, 300), qRgb(255, 255, 255)) << "outside it";
}

// Records what the panel asks of a page instead of drawing it. The option flips between 0 and 1,
// and the counter tells a repeated announcement from a single one, which the colour alone could
// not.
class FakeVisorPage : public VisorPage {
public:
    bool shown = true;
    uint32_t colour = 0xFF808080;
    int option = 0;
    int announced = 0;
    bool VisorShown() const override { return shown; }
    void SetShadeColor(uint32_t argb) override { colour = argb; }
    void FlipPageBrowserOption() override { option = !option; }
    void AnnounceChange() override { ++announced; }
};

// Three stages on one panel, each starting from the state the last one left: no page at all, a
// page with its visor shown, then the same page with the visor hidden.
TEST(VisorOptions, TheShadeLevelsColourAShownVisorOnly)
{
    CVisorOptionPanel panel;
    ASSERT_TRUE(panel.Create());
    EXPECT_EQ(panel.m_radio100.GetCheck(), BST_CHECKED);
    EXPECT_EQ(panel.m_radio20.GetCheck(), BST_UNCHECKED);
    FakeVisorPage page;
    bool havePage = false;
    int repaints = 0;
    // The page is looked up through a reference to havePage, so setting that flag later is enough
    // to give the panel a page without registering the callback again.
    panel.m_pfnCurrentPage = [&]() -> VisorPage* { return havePage ? &page : nullptr; };
    panel.m_pfnRepaintPageBrowser = [&] { ++repaints; };
    // An id alone in wParam leaves the high word 0, which is BN_CLICKED, so the panel sees a plain
    // button click.
    const auto command = [&](UINT id) { panel.SendMessage(WM_COMMAND, id, 0); };

    command(CVisorOptionPanel::IDC_SHADE40);
    command(CVisorOptionPanel::IDC_APPLY_TO_BROWSER);
    EXPECT_EQ(panel.shadeLevel, 100) << "no page: nothing changes";
    EXPECT_EQ(panel.applyToPageBrowser, 0);
    EXPECT_EQ(repaints, 0);

    havePage = true;
    struct Case {
        UINT id;
        uint32_t colour;
        int level;
    };
    // The level is the alpha byte as a percentage of 255, over an unchanged grey: 20 % is 51 or
    // 0x33, 40 % is 102 or 0x66, 60 % is 153 or 0x99, 80 % is 204 or 0xCC.
    const Case cases[] = {{CVisorOptionPanel::IDC_SHADE20, 0x33808080, 20},
        {CVisorOptionPanel::IDC_SHADE40, 0x66808080, 40}, {CVisorOptionPanel::IDC_SHADE60, 0x99808080, 60},
        {CVisorOptionPanel::ID_SHADE80, 0xCC808080, 80}, {CVisorOptionPanel::IDC_SHADE100, 0xFF808080, 100}};
    for (const Case& c : cases) {
        command(c.id);
        EXPECT_EQ(page.colour, c.colour) << c.level;
        EXPECT_EQ(panel.shadeLevel, c.level);
    }
    // One announcement and one repaint for each of the five levels; the two commands sent without
    // a page added none.
    EXPECT_EQ(page.announced, 5);
    EXPECT_EQ(repaints, 5);

    // The last level left the page at 0xFF808080. Choosing 20 now must still move the panel's
    // level and radio buttons, while the page's colour stays at that value.
    page.shown = false;
    command(CVisorOptionPanel::IDC_SHADE20);
    EXPECT_EQ(page.colour, 0xFF808080u) << "a hidden visor keeps its colour";
    EXPECT_EQ(panel.shadeLevel, 20);
    EXPECT_EQ(panel.m_radio20.GetCheck(), BST_CHECKED);
    EXPECT_EQ(panel.m_radio100.GetCheck(), BST_UNCHECKED);

    // The visor is still hidden here: unlike the colour, this option reaches the page regardless,
    // and the panel's flag and the page's flip together.
    command(CVisorOptionPanel::IDC_APPLY_TO_BROWSER);
    EXPECT_EQ(panel.applyToPageBrowser, 1);
    EXPECT_EQ(page.option, 1);
    command(CVisorOptionPanel::IDC_APPLY_TO_BROWSER);
    EXPECT_EQ(panel.applyToPageBrowser, 0);
    EXPECT_EQ(page.option, 0);
}

} // namespace
