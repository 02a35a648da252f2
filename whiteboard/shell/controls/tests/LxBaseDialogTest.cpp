/*
 * Tests a skinned dialog by creating real panels, sending them hit tests, mouse and key events,
 * and reading back window rectangles, regions and grabbed pixels. The panels are built from a
 * small template, and their behaviour is observed through counting hooks and a command counter.
 * The fixture pins the screen to a fixed layout, so the snap positions don't depend on the
 * machine. That layout and the selected program form are global state, which the fixture puts back
 * after each test.
 */
#include "platform/testing/PrivateRuntimeDir.h"
#include "platform/ui/CButton.h"
#include "platform/ui/ScreenMetrics.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"
#include "whiteboard/shell/controls/ControlsForm.h"
#include "whiteboard/shell/controls/tests/SkinFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <vector>

namespace {

// Every window these tests create goes to a runtime folder of the binary's own.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new suitetest::PrivateRuntimeDir);

constexpr UINT IDC_CLOSE = 1300;

DialogTemplate panelTemplate(DWORD exStyle = 0)
{
    DialogTemplate t;
    t.className = "CTestPanel";
    t.rect = RECT{300, 300, 500, 400};
    t.exStyle = exStyle;
    t.controls = {{IDC_CLOSE, ControlKind::OwnerDrawButton, RECT{5, 5, 25, 25}, "", "", ""}};
    return t;
}

// Its IDOK handler only counts, so a test can tell whether Enter was turned into a command even
// though the panel stays open.
class Panel : public CLxBaseDialog {
public:
    explicit Panel(DWORD exStyle = 0)
        : CLxBaseDialog(panelTemplate(exStyle))
    {
        AddCommandHandler(IDOK, [this] { ++okCommands; });
    }
    int okCommands = 0;
    LRESULT HitTest(POINT cursor)
    {
        // WM_NCHITTEST carries screen coordinates packed into two 16 bit halves, so the cursor is
        // given in screen and not client coordinates. The cast to int16_t narrows each one to its
        // half.
        return SendMessage(WM_NCHITTEST, 0, MAKELPARAM(int16_t(cursor.x), int16_t(cursor.y)));
    }
};

QRgb pixelAt(CWnd& window, int x, int y)
{
    // The widget is rendered into an image, so x and y count from its own top left corner,
    // wherever the window stands on the screen.
    return window.GetWidget()->grab().toImage().pixel(x, y);
}

class LxBaseDialogTest : public SkinFixture {
protected:
    // The work area ends at 1040 of 1080, which leaves a 40 pixel task bar at the bottom.
    void SetUp() override { SetScreenLayoutOverride(ScreenLayout{{1920, 1080}, {0, 0, 1920, 1040}}); }
    void TearDown() override
    {
        // Both settings outlive the test object. Without this reset a later test would run with
        // this layout, or with the last program form a test had chosen. GoogleTest runs TearDown
        // after a failed ASSERT in the body too.
        SetScreenLayoutOverride(std::nullopt);
        ControlsForm::Use(ControlsForm::Program::Whiteboard);
    }
};

TEST_F(LxBaseDialogTest, WithoutBackgroundItIsAPlainDialog)
{
    Panel panel;
    ASSERT_TRUE(panel.Create());
    int hooks = 0;
    panel.m_pfnAfterHitTest = [&] { ++hooks; };
    panel.m_nSnapMode = 1;
    // Ten pixels from the left edge with snap mode 1 is a place where a panel with a background
    // would snap, so staying at 10 shows that the missing background is what prevents it.
    panel.MoveWindow(10, 300, 200, 100);
    EXPECT_EQ(panel.HitTest({50, 350}), HTCLIENT);
    EXPECT_EQ(hooks, 0);
    EXPECT_EQ(panel.GetWindowRect().left, 10);
    EXPECT_EQ(pixelAt(panel, 100, 50), qRgb(0xF0, 0xF0, 0xF0));
}

TEST_F(LxBaseDialogTest, BackgroundFixesTheSizeInPlaceAndIsAllThatIsPainted)
{
    Panel panel;
    ASSERT_TRUE(panel.Create());
    panel.SetBackgroundImage(Picture("Menu-Background.png", 120, 60, QColor(10, 120, 200)));
    // The top left corner stays at 300,300 and the 120 by 60 picture sets the far corner: 300 +
    // 120 = 420 and 300 + 60 = 360.
    EXPECT_EQ(panel.GetWindowRect(), (RECT{300, 300, 420, 360}));
    EXPECT_EQ(pixelAt(panel, 100, 50), qRgb(10, 120, 200));

    panel.SetBackgroundImageAt(40, 50, Picture("Other.png", 80, 30, Qt::red));
    // This variant moves the window as well: 40 + 80 = 120 and 50 + 30 = 80.
    EXPECT_EQ(panel.GetWindowRect(), (RECT{40, 50, 120, 80}));

    panel.SetBackgroundImage(Missing());
    // An unreadable picture still leaves a background object, and its empty size collapses the
    // window to nothing. A test on the pointer alone therefore doesn't tell whether the picture
    // was loaded.
    ASSERT_TRUE(panel.m_pBackground);
    EXPECT_EQ(panel.GetWindowRect().Width(), 0);
    EXPECT_EQ(panel.GetWindowRect().Height(), 0);
}

TEST_F(LxBaseDialogTest, HitTestSnapsCallsTheHookAndAnswersCaption)
{
    Panel panel;
    ASSERT_TRUE(panel.Create());
    panel.SetBackgroundImage(Picture("bg.png", 100, 50, Qt::blue));
    int hooks = 0;
    panel.m_pfnAfterHitTest = [&] { ++hooks; };

    // Mode 4 turns off the dragging along with the snap: the answer is HTCLIENT and the hook stays
    // silent, although the panel is close to the edge.
    panel.m_nSnapMode = 4;
    panel.MoveWindow(10, 300, 100, 50);
    EXPECT_EQ(panel.HitTest({50, 320}), HTCLIENT);
    EXPECT_EQ(hooks, 0);

    panel.m_nSnapMode = 1;
    EXPECT_EQ(panel.HitTest({50, 320}), HTCAPTION);
    EXPECT_EQ(panel.GetWindowRect(), (RECT{0, 300, 100, 350}));
    EXPECT_EQ(hooks, 1);
    // The panel already stands at the edge, so nothing moves, yet the hook runs again. It follows
    // the hit test and not an actual change of position.
    EXPECT_EQ(panel.HitTest({50, 320}), HTCAPTION);
    EXPECT_EQ(panel.GetWindowRect(), (RECT{0, 300, 100, 350}));
    EXPECT_EQ(hooks, 2);

    // Over the task bar: drag, but no snap and no hook.
    panel.MoveWindow(10, 1020, 100, 50);
    // The cursor's y of 1050 lies below the work area's end at 1040. The panel is still 10 pixels
    // from the left edge, so only the cursor's place can have stopped the snap.
    EXPECT_EQ(panel.HitTest({50, 1050}), HTCAPTION);
    EXPECT_EQ(panel.GetWindowRect().left, 10);
    EXPECT_EQ(hooks, 2);
}

TEST_F(LxBaseDialogTest, EachProgramsFormOfTheHitTestAndBackground)
{
    using Program = ControlsForm::Program;
    // One row for each program: the hit test's answer, the left edge afterwards (0 when snapped,
    // 10 when left alone), the number of hook calls, and the colour in the middle of the panel.
    struct Case {
        Program program;
        LRESULT answer;
        LONG left;
        int hooks;
        QRgb pixel;
    };
    const QRgb skin = qRgb(0, 0, 255);
    const QRgb plain = qRgb(0xF0, 0xF0, 0xF0);
    for (const Case c :
        {Case{Program::Whiteboard, HTCAPTION, 0, 1, skin}, Case{Program::TrayLauncher, HTCAPTION, 0, 1, skin},
            Case{Program::ClassManager, HTCLIENT, 10, 0, skin},
            Case{Program::UpdateCheck, HTCAPTION, 10, 0, plain}}) {
        // Chosen before the panel is built, so construction, background and hit test run under the
        // same form.
        ControlsForm::Use(c.program);
        Panel panel;
        ASSERT_TRUE(panel.Create());
        panel.SetBackgroundImage(Picture("bg.png", 100, 50, Qt::blue));
        panel.m_nSnapMode = 1;
        int hooks = 0;
        panel.m_pfnAfterHitTest = [&] { ++hooks; };
        panel.MoveWindow(10, 300, 100, 50);
        EXPECT_EQ(panel.HitTest({50, 320}), c.answer) << int(c.program);
        EXPECT_EQ(panel.GetWindowRect().left, c.left) << int(c.program);
        EXPECT_EQ(hooks, c.hooks) << int(c.program);
        EXPECT_EQ(pixelAt(panel, 50, 25), c.pixel) << int(c.program);
    }
}

TEST_F(LxBaseDialogTest, DroppedPanelSnapsOnTheNextMoveOverIt)
{
    Panel panel;
    ASSERT_TRUE(panel.Create());
    panel.SetBackgroundImage(Picture("bg.png", 100, 50, Qt::blue));
    panel.m_nSnapMode = 1;
    panel.ShowWindow(SW_SHOW);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.GetWidget()));
    QWidget* body = panel.GetWidget();
    // The press at 50,40 misses the button, which covers 5 to 25. Moving to -240 shifts the panel
    // by 290 pixels, from 300 to 10.
    QTest::mousePress(body, Qt::LeftButton, {}, QPoint(50, 40));
    QTest::mouseMove(body, QPoint(-240, 40));
    QTest::mouseRelease(body, Qt::LeftButton, {}, QPoint(-240, 40));
    // Releasing the button doesn't snap. The panel waits at 10 until the next mouse move over it
    // brings a new hit test.
    EXPECT_EQ(panel.GetWindowRect().left, 10);
    QTest::mouseMove(body, QPoint(30, 30));
    EXPECT_EQ(panel.GetWindowRect().left, 0);
}

TEST_F(LxBaseDialogTest, EscAndEnterNeverCloseThePanelAndPressesRunTheClickHook)
{
    Panel panel;
    ASSERT_TRUE(panel.Create());
    panel.ShowWindow(SW_SHOW);
    int clicks = 0;
    panel.m_pfnClickHook = [&] { ++clicks; };
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.GetWidget()));
    // The keys go to the child button and not to the dialog, as they would when a control of the
    // panel has the focus.
    QWidget* control = panel.GetDlgItem(IDC_CLOSE)->GetWidget();
    QTest::keyClick(control, Qt::Key_Escape);
    QTest::keyClick(control, Qt::Key_Return);
    EXPECT_TRUE(panel.IsWindowVisible());
    EXPECT_EQ(panel.okCommands, 0);
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(5, 5));
    // One whole click, press and release, counts once, and it does so although it lands on a child
    // control.
    EXPECT_EQ(clicks, 1);
}

// The board's keys pressed on a panel reach the board through the hook; a text field of the
// panel keeps its own editing keys.
TEST_F(LxBaseDialogTest, TheBoardsKeysGoToTheHookUnlessATextFieldHasTheFocus)
{
    constexpr UINT IDC_FIELD = 1301;
    DialogTemplate withField = panelTemplate();
    withField.controls.push_back({IDC_FIELD, ControlKind::Edit, RECT{40, 5, 140, 25}, "", "", ""});
    CLxBaseDialog panel(withField);
    ASSERT_TRUE(panel.Create());
    std::vector<UINT> forwarded;
    panel.m_pfnKeyHook = [&](MSG* msg) { forwarded.push_back(UINT(msg->wParam)); };
    panel.ShowWindow(SW_SHOW);
    // Qt gives a widget the keyboard focus only in an active window, so the setFocus on the text
    // field further down depends on this.
    QApplication::setActiveWindow(panel.GetWidget());
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel.GetWidget()));

    QWidget* button = panel.GetDlgItem(IDC_CLOSE)->GetWidget();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool forwarded;
    } const cases[] = {
        {Qt::Key_Z, Qt::ControlModifier, true}, {Qt::Key_Y, Qt::ControlModifier, true},
        {Qt::Key_A, Qt::ControlModifier, true}, {Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier, true},
        {Qt::Key_Delete, Qt::NoModifier, true},
        {Qt::Key_Z, Qt::NoModifier, false}, // a letter alone is no shortcut
        {Qt::Key_B, Qt::ControlModifier, false}, // nor a Ctrl letter the board has no use for
    };
    for (const Case& c : cases) {
        // The hook appends to one shared list, so it's emptied before each key to let the size
        // speak for that key alone.
        forwarded.clear();
        QTest::keyClick(button, c.key, c.modifiers);
        EXPECT_EQ(forwarded.size(), c.forwarded ? 1u : 0u) << c.key;
    }

    auto* field = panel.GetDlgItem(IDC_FIELD)->GetWidget()->findChild<QLineEdit*>();
    ASSERT_TRUE(field);
    field->setFocus();
    // setText leaves the cursor at the end, where Delete would remove nothing. The field ends up
    // empty only if Ctrl+A really selected the text first.
    field->setText(QStringLiteral("abc"));
    forwarded.clear();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), QStringLiteral("abc")) << "Ctrl+A selects the field's text";
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(field->text(), QString()) << "Delete deletes the selected text";
    EXPECT_TRUE(forwarded.empty());
}

TEST_F(LxBaseDialogTest, RoundAndBitmapRegions)
{
    Panel panel;
    ASSERT_TRUE(panel.Create());
    panel.MoveWindow(0, 0, 200, 100);
    panel.SetRoundRegion();
    const QRegion round = panel.GetWindowRgn();
    EXPECT_EQ(round.boundingRect(), QRect(0, 0, 200, 100));
    // The corner pixel is cut off while the middle of the top edge stays inside, which tells a
    // rounded shape from a plain rectangle with the same bounds.
    EXPECT_FALSE(round.contains(QPoint(0, 0)));
    EXPECT_TRUE(round.contains(QPoint(100, 0)));

    QImage shape(4, 2, QImage::Format_RGB32);
    // In a bitmap region magenta marks what is cut away, so only the white pixel at 1,1 is left.
    shape.fill(QColor(255, 0, 255));
    shape.setPixelColor(1, 1, Qt::white);
    const QString path = folder_.filePath("definedRgn.bmp");
    ASSERT_TRUE(shape.save(path));
    panel.SetRegionFromBitmap(path);
    EXPECT_EQ(panel.GetWindowRgn(), QRegion(QRect(1, 1, 1, 1)));

    panel.SetRegionFromBitmap(Missing());
    // A file that can't be read removes the earlier region instead of keeping it, so the window is
    // a full rectangle again.
    EXPECT_FALSE(panel.HasWindowRgn());

    QImage mask(4, 3, QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    mask.setPixelColor(2, 1, QColor(255, 0, 255)); // opaque magenta is still opaque
    // Alpha decides here, not colour: the half transparent pixel at 3,1 stays out of the region
    // and the opaque one at 2,1 is in.
    mask.setPixelColor(3, 1, QColor(0, 0, 0, 128));
    const QString maskPath = folder_.filePath("Tool-Shape.png");
    ASSERT_TRUE(mask.save(maskPath));
    panel.SetRegionFromImage(maskPath);
    EXPECT_EQ(panel.GetWindowRgn(), QRegion(QRect(2, 1, 1, 1)));
}

TEST_F(LxBaseDialogTest, TranslucencyAndTheLayeredStyleAfterInit)
{
    Panel panel(WS_EX_LAYERED);
    ASSERT_TRUE(panel.Create());
    // The template asks for the layered style, but creation leaves it cleared. From then on it
    // follows SetTranslucent.
    EXPECT_EQ(panel.GetExStyle() & WS_EX_LAYERED, 0u);
    panel.SetTranslucent(true);
    EXPECT_NE(panel.GetExStyle() & WS_EX_LAYERED, 0u);
    // The tolerance of 0.01 is about two and a half steps of 255, enough to absorb rounding of the
    // opacity to a whole step.
    EXPECT_NEAR(panel.GetWindowOpacity(), 192 / 255.0, 0.01);
    panel.SetTranslucent(false);
    EXPECT_EQ(panel.GetExStyle() & WS_EX_LAYERED, 0u);
    EXPECT_DOUBLE_EQ(panel.GetWindowOpacity(), 1.0);
}

} // namespace
