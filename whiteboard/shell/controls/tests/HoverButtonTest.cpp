/*
 * Checks which bitmap the hover button paints and when its drag and press hooks run. The button
 * sits on a small dialog that binds it during data exchange, so the dialog must be created before
 * the button is used. Tests set the state fields directly and grab the widget, or send it mouse
 * input.
 */
#include "platform/ui/CDialog.h"
#include "whiteboard/shell/controls/CHoverButton.h"
#include "whiteboard/shell/controls/ToolBarCustomizer.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

constexpr UINT IDC_TOOL = 1500;

class ToolBar : public CDialog {
public:
    ToolBar()
        : CDialog(MakeTemplate())
    {
    }
    CHoverButton tool;

protected:
    void DoDataExchange() override { DDX_Control(IDC_TOOL, tool); }

private:
    // Static because it runs to build the base class argument, before the dialog object exists.
    static DialogTemplate MakeTemplate()
    {
        DialogTemplate t;
        t.rect = RECT{0, 0, 200, 100};
        t.style = WS_POPUP | WS_VISIBLE;
        t.controls = {{IDC_TOOL, ControlKind::OwnerDrawButton, RECT{10, 10, 42, 42}, "", "", ""}};
        return t;
    }
};

QImage flat(QColor colour)
{
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

class HoverButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bar.Create());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.GetWidget()));
        tool().m_nWidth = tool().m_nHeight = 32;
        tool().m_bmpNormal = flat(Qt::blue);
        tool().m_bmpHover = flat(Qt::yellow);
        tool().m_bmpSelected = flat(Qt::green);
    }
    // The customiser flag is global, so it is cleared for the next test.
    void TearDown() override { SetToolBarCustomizerShown(false); }
    CHoverButton& tool() { return bar.tool; }
    QColor Pixel() { return tool().GetWidget()->grab().toImage().pixelColor(16, 16); }

    ToolBar bar;
};

TEST_F(HoverButtonTest, SelectedThenHoverThenNormalBitmap)
{
    EXPECT_EQ(Pixel(), QColor(Qt::blue));
    tool().m_bHover = TRUE;
    EXPECT_EQ(Pixel(), QColor(Qt::yellow));
    // Checked alone changes nothing; only together with check mode does it show the selected
    // bitmap, and then it beats hover.
    tool().m_bChecked = TRUE;
    EXPECT_EQ(Pixel(), QColor(Qt::yellow));
    tool().m_bCheckMode = TRUE;
    EXPECT_EQ(Pixel(), QColor(Qt::green));
}

TEST_F(HoverButtonTest, DragNeedsNoPressAndTheLockRefusesPresses)
{
    int drags = 0;
    int presses = 0;
    tool().m_pfnOnDrag = [&](int) { ++drags; };
    tool().m_pfnOnPress = [&] { ++presses; };
    tool().m_bDragEnabled = TRUE;
    // A move with MK_LBUTTON set is handed straight to the message filter, with no press before
    // it.
    MSG held{&tool(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(4, 4), 0, {}};
    tool().PreTranslateMessage(&held);
    EXPECT_EQ(drags, 1);

    SetToolBarCustomizerShown(true);
    QTest::mousePress(tool().GetWidget(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(presses, 0);
    QTest::mouseRelease(tool().GetWidget(), Qt::LeftButton, {}, QPoint(4, 4));
    // The customiser is still shown; clearing the button's own lock flag is what lets the press
    // through.
    tool().m_bClickLock = FALSE;
    QTest::mousePress(tool().GetWidget(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(presses, 1);
    QTest::mouseRelease(tool().GetWidget(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(tool().m_tooltip.GetExStyle() & WS_EX_TRANSPARENT, 0u);
}

} // namespace
