// The customiser and the drags of the bar's buttons, with the user file they leave.
#include "platform/base/AtomicFile.h"
#include "platform/ui/MessageBox.h"
#include "whiteboard/shell/controls/ToolBarCustomizer.h"
#include "whiteboard/shell/toolbar/CCustomizedToolBar.h"
#include "whiteboard/shell/toolbar/CDYNTOOLVIEW.h"
#include "whiteboard/shell/toolbar/ToolBarHost.h"

#include <QApplication>
#include <QCursor>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Gives the bar a host without side effects: it counts panel switches and answers false or null
// wherever a result is asked, so no receiver, panel or trash can takes part in these tests.
class QuietHost : public ToolBarHost {
public:
    void SwitchToolPanel(int) override { ++tools; }
    void FlushChangedGraphics() override { }
    void InsertLiveCameraPicture() override { }
    void OpenSpecialTools() override { }
    void OpenRecordPanel() override { }
    bool StartGrs() override { return false; }
    bool StartMultipleInputs() override { return false; }
    void ShowOcrPanel() override { }
    void ChooseOcrRangeMode() override { }
    void EndOcrRangeMode() override { }
    void RemoveOcrRangeSelectors() override { }
    void RunCommand(UINT) override { }
    bool ReceiverButtonsUsable() override { return false; }
    CWnd* DockedTrashCan() override { return nullptr; }
    int tools = 0;
};

// A file that cannot be read gives a marker text, so a comparison tells a missing file from an
// empty one.
std::string customizedFileBytes(const fs::path& path)
{
    std::string bytes;
    return readWholeFile(path, bytes) == FileRead::Read ? bytes : std::string("<missing>");
}

// Holds a real bar and a real customiser over a temporary documents folder, so each test starts
// without a user file.
class CustomizerTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(documents.isValid());
        ASSERT_TRUE(bar.CreatePanel(nullptr));
        ASSERT_TRUE(customizer.CreatePanel(nullptr));
        // SWP_NOSIZE makes the last two zeros meaningless, so the bar keeps the size its buttons
        // gave it; y 600 leaves room above it for the customiser.
        bar.SetWindowPos(nullptr, 100, 600, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        bar.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The shown flag lives outside the fixture and would carry over into the next test. The
        // customiser was built on the bar and so goes first.
        SetToolBarCustomizerShown(false);
        customizer.DestroyWindow();
        bar.DestroyWindow();
    }
    fs::path Documents() const { return fs::path(documents.path().toStdString()); }
    std::vector<int> Tools() const
    {
        std::vector<int> tools;
        for (const ToolButtonRecord& r : bar.records)
            tools.push_back(r.toolIndex);
        return tools;
    }
    // The screen point of a client point of the bar.
    QPoint OnBar(int x, int y) const
    {
        const POINT p = bar.ClientToScreen(POINT{x, y});
        return {p.x, p.y};
    }
    // A drag of the bar's button through the points, released at the last one.
    void DragBarButton(int position, std::initializer_list<QPoint> path)
    {
        // Ten pixels inside the button: position 4 gives x 32 + 176 + 10 = 218. The drag handler
        // takes only the button's position, so the pointer's place has to reach it through the
        // cursor.
        QCursor::setPos(OnBar(32 + 44 * position + 10, 30));
        bar.OnToolButtonDrag(position);
        for (const QPoint& p : path) {
            QCursor::setPos(p);
            bar.OnToolButtonDrag(position);
        }
        bar.OnToolButtonRelease();
        QApplication::processEvents();
    }

    // The order of these members matters: the bar's arguments read the documents folder and name
    // the host, and the customiser takes the bar, so each must exist before the next is built.
    QTemporaryDir documents;
    QuietHost host;
    CDYNTOOLVIEW bar{fs::path(BOARDAPP_IMAGE_DIR), Documents(), host};
    CCustomizedToolBar customizer{fs::path(BOARDAPP_IMAGE_DIR), bar};
};

} // namespace

TEST_F(CustomizerTest, TheCustomiseButtonShowsItBesideTheBarAndTheButtonsDragOnlyMeanwhile)
{
    EXPECT_EQ(customizer.buttonCount, 13) << "every tool of the suite";
    EXPECT_EQ(customizer.records[6].caption, "Quor+ Capture");
    EXPECT_EQ(customizer.buttons[5]->GetWindowRect().left - customizer.GetWindowRect().left, 10 + 34);
    // A click as the button itself reports it: the id in the low word, BN_CLICKED in the high
    // word, and an lParam other than 0, which tells a control from a menu item.
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(CDYNTOOLVIEW::IDC_CUSTOMIZE), WORD(BN_CLICKED)), 1);
    EXPECT_TRUE(IsToolBarCustomizerShown());
    EXPECT_TRUE(customizer.IsWindowVisible());
    EXPECT_EQ(customizer.placement, CustomizerDock::Above) << "room above a bar at y 600";
    EXPECT_EQ(customizer.GetWindowRect().bottom, 600);
    EXPECT_TRUE(bar.buttons[0]->m_bDragEnabled);
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(100), WORD(BN_CLICKED)), 1);
    EXPECT_EQ(host.tools, 0) << "no tool runs while customising";

    bar.SetWindowPos(nullptr, 150, 650, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    QApplication::processEvents();
    EXPECT_EQ(customizer.GetWindowRect().left, 150) << "a docked customiser follows the bar";
    EXPECT_EQ(customizer.GetWindowRect().bottom, 650);

    customizer.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(CCustomizedToolBar::IDC_CLOSE), WORD(BN_CLICKED)), 1);
    EXPECT_FALSE(IsToolBarCustomizerShown());
    EXPECT_FALSE(customizer.IsWindowVisible());
    EXPECT_FALSE(bar.buttons[0]->m_bDragEnabled);
}

// Dragging the bar's buttons writes the user file after each change; a cancelled drag writes
// nothing.
TEST_F(CustomizerTest, DraggedButtonsReorderTheBarAndItsUserFile)
{
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(CDYNTOOLVIEW::IDC_CUSTOMIZE), WORD(BN_CLICKED)), 1);
    const RECT client = bar.GetClientRect();
    // Ten buttons make the bar 497 wide, so the drop at x 492 falls into the cancelling strip,
    // which starts at 482.
    DragBarButton(0, {OnBar(client.right - 5, 30)});
    EXPECT_EQ(Tools(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_FALSE(fs::exists(bar.UserFile())) << "the last 15 pixels cancel";

    // Button 2 starts at 32 + 88 = 120, so x 118 lies in the gap before it and the drop inserts at
    // position 2 instead of exchanging; tools 2 and 3 move one place to the right.
    DragBarButton(4, {OnBar(118, 30)}); // just right of button 1
    EXPECT_EQ(Tools(), (std::vector<int>{0, 1, 4, 2, 3, 5, 6, 7, 8, 9}));
    ASSERT_TRUE(fs::exists(bar.UserFile()));
    const std::string file = customizedFileBytes(bar.UserFile());
    // Only the first three records are compared. The section numbers follow the new positions,
    // while pictures, caption and index travel with the tool.
    EXPECT_EQ(file.substr(0, file.find("[Button3]")),
        "[Button0]\r\nTool-Freehand-Normal.png\r\nTool-Freehand-Select.png\r\nFreehand\r\n0\r\n"
        "[Button1]\r\nTool-Line-Normal.png\r\nTool-Line-Select.png\r\nLine\r\n1\r\n"
        "[Button2]\r\nTool-MoveTool-Normal.png\r\nTool-MoveTool-Select.png\r\nMove Tool\r\n4\r\n");
    EXPECT_EQ(bar.buttons[2]->m_strTooltip, "Move Tool");

    // The way leads over button 5, which alone would mean an exchange, but the place at the
    // release decides: the last point is outside the bar, so tool 9 goes.
    DragBarButton(9, {OnBar(32 + 44 * 5 + 10, 30), QPoint(5, 5)}); // off the bar
    EXPECT_EQ(Tools(), (std::vector<int>{0, 1, 4, 2, 3, 5, 6, 7, 8}));
    EXPECT_EQ(bar.buttons.size(), 9u);
    EXPECT_EQ(bar.GetWindowRect().right - bar.GetWindowRect().left, 57 + 44 * 9);
    EXPECT_EQ(customizedFileBytes(bar.UserFile()).find("[Button9]"), std::string::npos);

    // Default Setting: the user file goes and the installed layout comes back.
    customizer.SendMessage(
        WM_COMMAND, MAKEWPARAM(WORD(CCustomizedToolBar::IDC_DEFAULT_SETTING), WORD(BN_CLICKED)), 1);
    EXPECT_FALSE(fs::exists(bar.UserFile()));
    EXPECT_EQ(Tools(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(bar.buttons[0]->m_bDragEnabled) << "the customiser stays shown";
}
