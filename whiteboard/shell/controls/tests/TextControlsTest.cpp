/*
 * Exercises the transparent, tooltip, Enter-hook and hyperlink controls. The colour test runs on a
 * bare image; the others create controls on the fixture's panel or on a dialog of their own, send
 * them Qt input events and check pixels, counters or stored text. The panel carries a picture of
 * one plain colour, so a pixel equal to (40, 90, 160) means the picture shows through. The
 * hyperlink test installs its own link handler and records what reaches it.
 */
#include "platform/shell/LinkOpener.h"
#include "platform/ui/CDialog.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"
#include "whiteboard/shell/controls/tests/PopupPanel.h"
#include "whiteboard/shell/controls/tests/SkinFixture.h"
#include "whiteboard/shell/controls/text/CButtonTrans.h"
#include "whiteboard/shell/controls/text/CCheckBoxTip.h"
#include "whiteboard/shell/controls/text/CEditTrans.h"
#include "whiteboard/shell/controls/text/CEditableEdit.h"
#include "whiteboard/shell/controls/text/CEditableRichedit.h"
#include "whiteboard/shell/controls/text/CHyperlink.h"
#include "whiteboard/shell/controls/text/CStaticTrans.h"

#include <QPainter>
#include <QTest>
#include <QUrl>
#include <QWidget>

namespace {

TEST(TransparentColors, HollowUntilABackgroundColourIsSet)
{
    // The image must outlive the painter that draws on it, hence this order of declaration.
    QImage image(4, 4, QImage::Format_RGB32);
    QPainter dc(&image);
    TransparentColors colours;
    colours.m_crText = RGB(200, 10, 20);
    // The answer refers to the object's own brush, which the next call replaces, so each result is
    // read at once.
    EXPECT_EQ(colours.CtlColor(dc).style(), Qt::NoBrush);
    EXPECT_EQ(dc.backgroundMode(), Qt::TransparentMode);
    EXPECT_EQ(dc.pen().color(), QColor(200, 10, 20));
    colours.m_crBack = RGB(1, 2, 3);
    EXPECT_EQ(colours.CtlColor(dc).color(), QColor(1, 2, 3));
    EXPECT_EQ(dc.backgroundMode(), Qt::OpaqueMode);
    colours.m_crBack = kTransparentBack;
    EXPECT_EQ(colours.CtlColor(dc).style(), Qt::NoBrush);
}

class TextControlsTest : public SkinFixture {
protected:
    void SetUp() override
    {
        // The picture is set once the panel exists, and the wait below lets later grabs and mouse
        // events meet an exposed window.
        ASSERT_TRUE(panel.Create());
        panel.SetBackgroundImage(Picture("Back.png", 300, 200, QColor(40, 90, 160)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.GetWidget()));
    }
    // The hyperlink test's handler captures a local vector by reference, so it must not stay
    // installed after that test's body ends.
    void TearDown() override { shell::SetLinkHandlerForTests(nullptr); }
    static QImage Shot(CWnd& window) { return window.GetWidget()->grab().toImage(); }

    CLxBaseDialog panel{popupPanelTemplate(RECT{150, 150, 450, 350})};
};

TEST_F(TextControlsTest, TransparentControlsShowThePanelOrTheirColour)
{
    CStaticTrans label;
    ASSERT_TRUE(label.CreateEx(0, "Static", "", WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 30}, &panel, 10));
    // Grabs the panel, not the label: a transparent label fills no ground itself. (50, 10) is the
    // middle of its 100 by 20 area.
    EXPECT_EQ(panel.GetWidget()->grab(QRect(10, 10, 100, 20)).toImage().pixel(50, 10), qRgb(40, 90, 160));
    label.m_crBack = RGB(250, 240, 10);
    EXPECT_EQ(Shot(label).pixel(50, 10), qRgb(250, 240, 10));

    CButtonTrans button;
    ASSERT_TRUE(button.Create("Go", BS_OWNERDRAW | WS_VISIBLE, RECT{10, 40, 110, 70}, &panel, 11));
    // The corner pixel (3, 3) keeps clear of the centred caption and shows the constructor's
    // default grey.
    EXPECT_EQ(Shot(button).pixel(3, 3), qRgb(243, 243, 243));

    CEditTrans field;
    ASSERT_TRUE(field.Create(WS_VISIBLE, RECT{10, 80, 110, 100}, &panel, 12));
    // The wait below runs the event loop, so pending repaints are handled before the grab.
    field.Invalidate();
    QTest::qWait(20);
    EXPECT_EQ(panel.GetWidget()->grab(QRect(10, 80, 100, 20)).toImage().pixel(90, 10), qRgb(40, 90, 160));
}

TEST_F(TextControlsTest, EnterGoesToTheHookNotToTheDefaultButton)
{
    // A plain dialog, whose Enter fires its default button.
    CDialog dialog(popupPanelTemplate(RECT{150, 150, 450, 350}));
    int defaults = 0;
    dialog.AddCommandHandler(IDOK, [&] { ++defaults; });
    ASSERT_TRUE(dialog.Create());
    CEdit plain;
    CEditableEdit edit;
    CEditableRichedit rich;
    ASSERT_TRUE(plain.Create(WS_VISIBLE, RECT{10, 100, 110, 120}, &dialog, 22));
    ASSERT_TRUE(edit.Create(WS_VISIBLE, RECT{10, 10, 110, 30}, &dialog, 20));
    ASSERT_TRUE(rich.Create(WS_VISIBLE, RECT{10, 40, 110, 90}, &dialog, 21));
    dialog.GetWidget()->activateWindow();
    // The focus widget that pressEnter relies on exists only while the application has an active
    // window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.GetWidget()));
    int enters = 0;
    edit.m_pfnOnEnter = [&] { ++enters; };
    rich.m_pfnOnEnter = [&] { ++enters; };
    auto pressEnter = [](CWnd& field) {
        field.SetFocus();
        // Sends the key to the widget that really holds the focus, which can be a child inside the
        // control's own widget.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    // The plain field is the comparison case: its Enter does fire the default button, so a count
    // that stays at 1 afterwards means the other two fields kept the key.
    pressEnter(plain);
    EXPECT_EQ(defaults, 1);
    pressEnter(edit);
    pressEnter(rich);
    EXPECT_EQ(enters, 2);
    EXPECT_EQ(defaults, 1);
    EXPECT_EQ(rich.GetWindowText(), ""); // no line break either
    // Without a hook the key is still consumed, so the default button's count does not move.
    edit.m_pfnOnEnter = nullptr;
    pressEnter(edit);
    EXPECT_EQ(defaults, 1);
}

TEST_F(TextControlsTest, TooltipsAreArmedBySetTooltip)
{
    CCheckBoxTip check;
    ASSERT_TRUE(check.Create("Auto", BS_AUTOCHECKBOX | WS_VISIBLE, RECT{10, 10, 110, 30}, &panel, 30));
    // The move passes through the control's message filter, which creates the tooltip but leaves
    // it inactive.
    QTest::mouseMove(check.GetWidget(), QPoint(5, 5));
    ASSERT_TRUE(check.m_tooltip.IsCreated());
    EXPECT_FALSE(check.m_tooltip.IsActive());
    check.SetTooltip("Capture automatically");
    EXPECT_TRUE(check.m_tooltip.IsActive());
    EXPECT_EQ(check.m_tooltip.GetToolText(1), "Capture automatically");
    // The click passes through the same filter, which has to hand it on for the box to toggle.
    QTest::mouseClick(check.GetWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(check.GetCheck(), BST_CHECKED);

    // The test sends this field no input first, so SetTooltip has to create the tooltip itself.
    CEditableEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE, RECT{10, 40, 110, 60}, &panel, 31));
    edit.SetTooltip("Zoom");
    EXPECT_EQ(edit.m_tooltip.GetToolText(1), "Zoom");
}

TEST_F(TextControlsTest, HyperlinkOpensWebTargetsOnTheRelease)
{
    std::vector<QString> opened;
    shell::SetLinkHandlerForTests([&](const QUrl& url) {
        opened.push_back(url.toString());
        return true;
    });
    CHyperlink link;
    ASSERT_TRUE(
        link.CreateEx(0, "Static", "Our website", WS_CHILD | WS_VISIBLE, RECT{10, 10, 150, 30}, &panel, 40));
    link.SetURL("https://example.org/help");
    EXPECT_EQ(link.GetWidget()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mousePress(link.GetWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(opened.empty());
    QTest::mouseRelease(link.GetWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(opened, (std::vector<QString>{"https://example.org/help"}));

    // None of these is an http or https address, so the list must still hold just the earlier
    // entry.
    for (const char* refused : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)"}) {
        link.SetURL(refused);
        QTest::mouseClick(link.GetWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    }
    EXPECT_EQ(opened.size(), 1u);

    const QImage shot = Shot(link);
    int blue = 0;
    // Counts clearly blue pixels: the link's pen (0, 0, 255) passes, while white (255, 255, 255)
    // fails on its red. Antialiasing varies, so only a minimum is asked for.
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            blue += QColor(shot.pixel(x, y)).blue() > 200 && QColor(shot.pixel(x, y)).red() < 120;
    EXPECT_GT(blue, 10);
}

} // namespace
