/*
 * Runs the real tool bar panel against a host that writes down what it is asked to do. A test may
 * first write a user file, then creates the bar, sends it button clicks as window messages and
 * compares the host's list of calls and the marked button. Commands that the bar hands to the host
 * come back to the bar as tool runs, as in the program. Message boxes are caught and kept as text.
 * The flag for a shown customiser is shared by the whole process, so it is reset after each test.
 */
#include "platform/base/AtomicFile.h"
#include "platform/ui/MessageBox.h"
#include "whiteboard/shell/controls/ToolBarCustomizer.h"
#include "whiteboard/shell/toolbar/CDYNTOOLVIEW.h"
#include "whiteboard/shell/toolbar/ToolBarConfig.h"
#include "whiteboard/shell/toolbar/ToolBarHost.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Keeps the calls in the order they arrive, so a test can check the sequence as well as the set.
// The answers to the bar's questions are plain fields that a test changes between clicks.
class RecordingHost : public ToolBarHost {
public:
    void SwitchToolPanel(int toolNumber) override { calls.push_back("tool " + std::to_string(toolNumber)); }
    // As the program's command registry does: the command's tool on the bar.
    void RunCommand(UINT id) override
    {
        // Finds the tool by its command, 706 giving tool 0 and 709 tool 1. Without a bar the
        // command does nothing, so the pointer must be set before the first click.
        for (int tool = 0; tool < kToolIndexCount; ++tool)
            if (bar && ToolCommandOf(tool) == id)
                bar->RunTool(tool);
    }
    CDYNTOOLVIEW* bar = nullptr;
    void FlushChangedGraphics() override { calls.push_back("flush"); }
    void InsertLiveCameraPicture() override { calls.push_back("camera picture"); }
    void OpenSpecialTools() override { calls.push_back("special tools"); }
    void OpenRecordPanel() override { calls.push_back("record panel"); }
    bool StartGrs() override
    {
        calls.push_back("grs");
        return panelShown;
    }
    bool StartMultipleInputs() override
    {
        calls.push_back("multiple inputs");
        return panelShown;
    }
    void ShowOcrPanel() override { calls.push_back("ocr panel"); }
    void ChooseOcrRangeMode() override { calls.push_back("ocr range mode"); }
    void EndOcrRangeMode() override { calls.push_back("end ocr range mode"); }
    void RemoveOcrRangeSelectors() override { calls.push_back("remove range selectors"); }
    bool ReceiverButtonsUsable() override { return receiverUsable; }
    CWnd* DockedTrashCan() override { return trashCan; }

    std::vector<std::string> calls;
    bool panelShown = true;
    bool receiverUsable = true;
    // Not owned: the test that sets it must clear it before the window goes.
    CWnd* trashCan = nullptr;
};

// Every tool once, in tool-index order, on a bar of thirteen buttons.
std::string everyToolFile()
{
    // Position and tool index are equal in this file, so button j runs tool j and a ToolIndex
    // value can be used to pick a button.
    std::string bytes;
    for (int i = 0; i < kToolIndexCount; ++i)
        bytes += "[Button" + std::to_string(i) + "]\r\nTool-Line-Normal.png\r\nTool-Line-Select.png\r\nT"
            + std::to_string(i) + "\r\n" + std::to_string(i) + "\r\n";
    return bytes;
}

class ToolBarPanel : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(documents.isValid());
        // Takes the place of the real box, which would wait for a user. It captures the fixture,
        // so TearDown has to remove it again.
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT) {
            boxes.push_back(text.toStdString());
            return IDOK;
        });
    }
    void TearDown() override
    {
        SetToolBarCustomizerShown(false);
        SetMessageBoxPresenter({});
        // A test that failed before it created its bar has none to destroy.
        if (bar)
            bar->DestroyWindow();
    }
    fs::path Documents() const { return fs::path(documents.path().toStdString()); }
    // Creating the panel reads the configuration, so a test that wants its own user file must
    // write it before this call.
    CDYNTOOLVIEW& Bar()
    {
        bar = std::make_unique<CDYNTOOLVIEW>(fs::path(BOARDAPP_IMAGE_DIR), Documents(), host);
        host.bar = bar.get();
        EXPECT_TRUE(bar->CreatePanel(nullptr));
        return *bar;
    }
    // Button ids start at 100, so position 3 sends id 103.
    void Press(int position)
    {
        bar->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(100 + position), WORD(BN_CLICKED)), 1);
    }
    int Width() const
    {
        const RECT r = bar->GetWindowRect();
        return r.right - r.left;
    }
    // Position of the first marked button, or -1 when none is marked.
    int Checked() const
    {
        for (size_t j = 0; j < bar->buttons.size(); ++j)
            if (bar->buttons[j]->m_bChecked)
                return int(j);
        return -1;
    }

    // The bar is declared after the folder and the host and so is destroyed before them, which
    // matters because it works with that host.
    QTemporaryDir documents;
    RecordingHost host;
    std::unique_ptr<CDYNTOOLVIEW> bar;
    std::vector<std::string> boxes;
};

} // namespace

TEST_F(ToolBarPanel, WithoutAUserFileTheInstalledDefaultGivesTheBar)
{
    CDYNTOOLVIEW& b = Bar();
    ASSERT_EQ(b.buttonCount, 10);
    EXPECT_EQ(b.records[0].caption, "Freehand");
    EXPECT_EQ(b.records[9].toolIndex, ToolCamera);
    EXPECT_EQ(Width(), 57 + 44 * 10);
    EXPECT_EQ(b.buttons[3]->GetWindowRect().left - b.GetWindowRect().left, 32 + 44 * 3);
    EXPECT_FALSE(b.buttons[0]->m_bDragEnabled) << "buttons drag only while the customiser is shown";
    EXPECT_FALSE(b.IsWindowVisible()) << "the bar starts hidden";
    EXPECT_FALSE(fs::exists(b.UserFile())) << "reading writes nothing";
}

TEST_F(ToolBarPanel, EachButtonRunsItsToolAndMarksItself)
{
    ASSERT_TRUE(writeFileAtomically(Documents() / "CurConfig.ini", everyToolFile()));
    CDYNTOOLVIEW& b = Bar();
    ASSERT_EQ(b.buttonCount, 13);
    // Entry n is what a click on button n must cause, in this order. The numbers are the host's
    // tool numbers and not tool indexes: freehand has index 0 and asks for 2. The shape tool ends
    // the OCR range mode before it switches, and the OCR tool alone leaves the range selectors in
    // place.
    const std::vector<std::vector<std::string>> expected = {
        {"tool 2", "remove range selectors"},
        {"tool 1", "remove range selectors"},
        {"tool 200", "flush", "remove range selectors"},
        {"tool 3", "remove range selectors"},
        {"tool 0", "remove range selectors"},
        {"end ocr range mode", "tool 4", "remove range selectors"},
        {"tool 102", "remove range selectors"},
        {"special tools", "remove range selectors"},
        {"record panel", "remove range selectors"},
        {"tool 15", "camera picture", "remove range selectors"},
        {"grs", "remove range selectors"},
        {"multiple inputs", "remove range selectors"},
        {"ocr panel", "tool 300", "ocr range mode"},
    };
    for (int j = 0; j < 13; ++j) {
        // Without this the calls of the earlier buttons would stay in front of the new ones.
        host.calls.clear();
        Press(j);
        EXPECT_EQ(host.calls, expected[size_t(j)]) << "button " << j;
        EXPECT_EQ(Checked(), j) << "button " << j;
    }
    // The host now reports that no panel came up, so the mark stays on button 12, the last one
    // pressed in the loop.
    host.panelShown = false;
    Press(10);
    EXPECT_EQ(Checked(), 12) << "a vote that did not start leaves the marks as they were";
}

TEST_F(ToolBarPanel, NoToolRunsWhileTheCustomiserIsShownNorPastTheLastCommand)
{
    std::string bytes;
    // Thirty-one buttons take the ids 100 to 130, one more than the commands reach. The sections
    // carry no number and the lines end in LF alone, which the parser accepts.
    for (int i = 0; i < 31; ++i)
        bytes += "[Button]\nTool-Line-Normal.png\nTool-Line-Select.png\nLine\n1\n";
    ASSERT_TRUE(writeFileAtomically(Documents() / "CurConfig.ini", bytes));
    CDYNTOOLVIEW& b = Bar();
    EXPECT_EQ(b.buttons.size(), 31u) << "every record gets its button";
    // The flag alone blocks the tools; no customiser window is needed.
    SetToolBarCustomizerShown(true);
    Press(0);
    EXPECT_TRUE(host.calls.empty());
    SetToolBarCustomizerShown(false);
    Press(30);
    EXPECT_TRUE(host.calls.empty()) << "the button commands end at 129";
    b.RunTool(13);
    EXPECT_EQ(host.calls, std::vector<std::string>{"remove range selectors"})
        << "an unknown index runs no tool";
}

TEST_F(ToolBarPanel, ReceiverButtonsFollowTheReceiver)
{
    ASSERT_TRUE(writeFileAtomically(Documents() / "CurConfig.ini", everyToolFile()));
    CDYNTOOLVIEW& b = Bar();
    host.receiverUsable = false;
    // Marks a tool first, so the check below can show that enabling and disabling buttons does not
    // touch the marks.
    b.SelectLine();
    b.UpdateReceiverButtons();
    EXPECT_FALSE(b.buttons[ToolGrs]->IsWindowEnabled());
    EXPECT_FALSE(b.buttons[ToolMultipleInputs]->IsWindowEnabled());
    EXPECT_TRUE(b.buttons[ToolLineIndex]->IsWindowEnabled());
    // The receiver opens and closes at any time: the current tool stays marked.
    EXPECT_EQ(Checked(), int(ToolLineIndex));
    host.receiverUsable = true;
    b.UpdateReceiverButtons();
    EXPECT_TRUE(b.buttons[ToolGrs]->IsWindowEnabled());
}

TEST_F(ToolBarPanel, FourteenButtonsFillTheBackgroundAndTheTrashCanDocksAtTheRightEdge)
{
    CDYNTOOLVIEW& b = Bar();
    CDialog trash(DialogTemplate{QStringLiteral("#32770"), {}, RECT{0, 0, 40, 60}, WS_POPUP, 0, {}});
    ASSERT_TRUE(trash.Create(nullptr));
    host.trashCan = &trash;
    b.SetWindowPos(nullptr, 100, 500, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // From ten buttons the bar grows to 677, shrinks to 57 + 132 = 189 and grows to 497. With its
    // left edge at 100, the trash can has to move to 777, 289 and 597 in turn.
    for (const int count : {14, 3, 10}) {
        b.records.assign(size_t(count), b.records[0]);
        b.CreateButtons();
        const RECT r = b.GetWindowRect();
        EXPECT_EQ(r.right - r.left, count == 14 ? 677 : 57 + 44 * count) << count;
        if (count == 14)
            EXPECT_EQ(r.bottom - r.top, 76);
        const RECT t = trash.GetWindowRect();
        EXPECT_EQ(t.left, count == 14 ? 100 + 677 : 100 + 57 + 44 * count) << count;
        EXPECT_EQ(t.top, 500);
        EXPECT_EQ(t.right - t.left, 40) << "the trash can keeps its size";
    }
    // The dialog is local to this test, while the bar lives until TearDown; the host must not hand
    // out its address any longer.
    host.trashCan = nullptr;
    trash.DestroyWindow();
}

TEST_F(ToolBarPanel, MissingFilesKeepTheButtonsAndSayWhy)
{
    CDYNTOOLVIEW& b = Bar();
    ASSERT_EQ(b.buttonCount, 10);
    b.records.resize(2);
    b.CreateButtons();
    // A bar whose install folder has no Config.ini either.
    CDYNTOOLVIEW lost(Documents() / "nowhere", Documents(), host);
    // Neither folder holds a configuration file here, yet the panel is created, just without
    // buttons. The list of boxes is compared whole, so the first bar, which found its default
    // file, must have shown none.
    ASSERT_TRUE(lost.CreatePanel(nullptr));
    EXPECT_EQ(boxes, std::vector<std::string>{"Toolbar Config.ini is missing."});
    EXPECT_EQ(lost.buttonCount, 0);
    // The fixture destroys only its own bar, so this second one is closed here.
    lost.DestroyWindow();
}

TEST_F(ToolBarPanel, MinimiseHidesTheBarUnlessTheCustomiserIsShown)
{
    CDYNTOOLVIEW& b = Bar();
    b.ShowWindow(SW_SHOW);
    SetToolBarCustomizerShown(true);
    b.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(CDYNTOOLVIEW::IDC_MINIMIZE), WORD(BN_CLICKED)), 1);
    EXPECT_TRUE(b.IsWindowVisible());
    SetToolBarCustomizerShown(false);
    b.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(CDYNTOOLVIEW::IDC_MINIMIZE), WORD(BN_CLICKED)), 1);
    EXPECT_FALSE(b.IsWindowVisible());
}

TEST_F(ToolBarPanel, LanguageSwitchTooltipsFollowTheToolIndexNotTheSavedCaption)
{
    ASSERT_TRUE(writeFileAtomically(Documents() / "CurConfig.ini",
        "[Button0]\nA.png\nB.png\nFreihand\n7\n[Button1]\nA.png\nB.png\nKaputt\n42\n"));
    CDYNTOOLVIEW& b = Bar();
    EXPECT_EQ(b.buttons[0]->m_strTooltip, "Freihand") << "the saved caption until the language switch";
    // The texts now come from the tool index: 7 gives "Special Tools". Index 42 has no text of its
    // own, so button 1 keeps the one found for button 0.
    b.LoadTexts();
    EXPECT_EQ(b.buttons[0]->m_strTooltip, "Special Tools");
    EXPECT_EQ(b.buttons[1]->m_strTooltip, "Special Tools") << "an unknown index takes the text before it";
    EXPECT_EQ(b.records[0].caption, "Freihand") << "the records keep their captions";
}
