// The OCR panel offscreen over a host of the test's: its modes and the tool they choose, the
// language choice, the tips shown once, the range selectors taken off the current page only,
// the ranges they leave, and the progress of a run.
#include "canvas/document/Canvas.h"
#include "canvas/document/CodingObject.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/shapes/ChangingShapeGraphic.h"
#include "platform/ui/WindowMessages.h"
#include "whiteboard/library/ocr/COcrAttributeSelectPanel.h"
#include "whiteboard/library/ocr/OcrPanelHost.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace {

// Stands in for the running whiteboard and records what the panel asks of it. Both views are null,
// so a run started over this host finds no range to capture.
class TestHost : public OcrPanelHost {
public:
    Canvas* CurrentCanvas() override { return canvas; }
    CQuorNoteView* CurrentView() override { return nullptr; }
    CQuorNoteView* PaneView() override { return nullptr; }
    CWnd* MainWindow() override { return &mainWindow; }
    CWnd* MenuPanel() override { return nullptr; }
    void SetTool(int toolId, bool rangeSelection) override
    {
        tool = toolId;
        range = rangeSelection;
    }
    // Keeps the whole history, not just the last value, so a test can check the order of locking
    // and unlocking.
    void SetClosable(bool on) override { closable.push_back(on); }
    bool AskDisplayOcrTips() override { return askTips; }
    void ClearAskDisplayOcrTips() override { askTips = false; }
    // A temporary folder, removed with the host, keeps result files out of the user's real
    // Documents.
    std::filesystem::path DocumentsFolder() override { return folder.path().toStdString(); }
    // Reports success without starting an editor; the recorded paths show whether the panel tried
    // to open a result.
    bool OpenTextFile(const std::filesystem::path& file) override
    {
        opened.push_back(file);
        return true;
    }

    Canvas* canvas = nullptr;
    CWnd mainWindow;
    int tool = 0;
    bool range = false;
    std::vector<bool> closable;
    bool askTips = true;
    QTemporaryDir folder;
    std::vector<std::filesystem::path> opened;
};

// Builds a new host, language dialog and panel for each test. The panel is constructed with the
// other two, so it is declared last and therefore destroyed first.
class OcrPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(language.CreatePanel(nullptr));
        ASSERT_TRUE(panel.CreatePanel(nullptr));
    }

    // Sends the notification a pressed button would send. SendMessage returns after the handler
    // has run, so the effects can be checked on the next line.
    void Click(CWnd& window, UINT id) { window.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED), 0); }

    TestHost host;
    CSelectLanguageDlg language{BOARDAPP_IMAGE_DIR};
    COcrAttributeSelectPanel panel{BOARDAPP_IMAGE_DIR, host, language};
};

// Runs through modes 0 to 3 and checks that the host and the panel agree: mode 1 brings tool 4
// with range drawing, the others tool 300 without it.
TEST_F(OcrPanelTest, EachModeHighlightsOneButtonAndOnlyRangeSelectionDrawsRanges)
{
    for (int mode = 0; mode < 4; ++mode) {
        panel.SetMode(mode);
        EXPECT_EQ(panel.SelectedMode(), mode);
        EXPECT_EQ(host.tool, mode == 1 ? 4 : 300) << mode;
        EXPECT_EQ(panel.RangeSelect(), mode == 1) << mode;
        EXPECT_EQ(host.range, mode == 1) << mode;
    }
    // A second press of Range Selection ends it.
    Click(panel, COcrAttributeSelectPanel::IDC_RANGE);
    // The loop above ended in mode 3, so this first press switches range selection on. The second
    // one switches it off and leaves no mode chosen, which reads as -1.
    EXPECT_TRUE(panel.RangeSelect());
    Click(panel, COcrAttributeSelectPanel::IDC_RANGE);
    EXPECT_FALSE(panel.RangeSelect());
    EXPECT_EQ(panel.SelectedMode(), -1);
    EXPECT_EQ(host.tool, 300);

    // The tool bar's OCR button chooses range selection unless Start OCR or De-Selection is chosen.
    struct Case {
        int before, after;
    };
    // The mode is set afresh for each pair, so the cases do not depend on one another.
    for (const Case c : {Case{-1, 1}, Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 1}}) {
        panel.SetMode(c.before);
        panel.ChooseRangeModeFromToolBar();
        EXPECT_EQ(panel.SelectedMode(), c.after) << c.before;
    }
}

TEST_F(OcrPanelTest, LanguageSelectionShowsTheDialogBesideThePanelAndItsChoiceGivesTheCode)
{
    // Nothing has been chosen yet, so this is the fallback code; Choose(-1) further down returns
    // to the same state.
    EXPECT_STREQ(language.LanguageCode(), "eng");
    const char* codes[] = {"eng", "fra", "ita", "deu", "spa", "nld"};
    for (int i = 0; i < 6; ++i) {
        // The radio buttons' ids run without a gap from 9001 to 9006, so the id is the first one
        // plus the index: i = 3 presses 9004, which is German and gives "deu". A new id between
        // them would break this.
        Click(language, UINT(CSelectLanguageDlg::IDC_ENGLISH + i));
        EXPECT_EQ(language.Chosen(), i);
        EXPECT_STREQ(language.LanguageCode(), codes[i]);
        for (int other = 0; other < 6; ++other)
            EXPECT_EQ(language.m_radios[size_t(other)].GetCheck(), other == i ? BST_CHECKED : BST_UNCHECKED);
    }
    language.Choose(-1);
    EXPECT_STREQ(language.LanguageCode(), "eng");
    // The ids 9001 and 9005 have a brush of their own, while 9002 gets an invalid colour, which
    // stands for the default background.
    EXPECT_EQ(CSelectLanguageDlg::ControlBackground(9001), QColor(224, 233, 165));
    EXPECT_EQ(CSelectLanguageDlg::ControlBackground(9005), QColor(224, 233, 165));
    EXPECT_FALSE(CSelectLanguageDlg::ControlBackground(9002).isValid());

    // Moves the panel without resizing it, so that the language dialog's expected place is known:
    // its left edge on the panel's right edge and its top at 40.
    panel.SetWindowPos(nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Click(panel, COcrAttributeSelectPanel::IDC_LANGUAGE);
    EXPECT_TRUE(language.IsWindowVisible());
    EXPECT_EQ(language.GetWindowRect().left, panel.GetWindowRect().right);
    EXPECT_EQ(language.GetWindowRect().top, 40);
    EXPECT_EQ(panel.SelectedMode(), 3);
    Click(language, CSelectLanguageDlg::IDC_CLOSE);
    EXPECT_FALSE(language.IsWindowVisible());
}

// Follows the tips through Cancel, Close without the tick and Close with it. The host's flag
// decides whether ShowTips shows them, and the last of the three alone clears it.
TEST_F(OcrPanelTest, TipsShowOnceAtATimeAndNeverAgainAfterDontShowAgain)
{
    panel.ShowTips();
    ASSERT_NE(panel.Tips(), nullptr);
    EXPECT_TRUE(panel.Tips()->IsWindowVisible());
    EXPECT_EQ(panel.Tips()->GetWindowOpacity(), 150.0 / 255.0);
    EXPECT_TRUE(panel.TipsShowing());
    // Cancel keeps the flag: the next press shows them again.
    panel.Tips()->OnCancel();
    EXPECT_FALSE(panel.TipsShowing());
    panel.ShowTips();
    EXPECT_TRUE(panel.Tips()->IsWindowVisible());
    // Close without the tick keeps them too.
    panel.Tips()->OnOK();
    // OnOK ran with the box unticked, so the host's flag must still be set and the next ShowTips
    // has to work.
    EXPECT_TRUE(host.askTips);
    panel.ShowTips();
    panel.Tips()->m_dontShow.SetCheck(BST_CHECKED);
    panel.Tips()->OnOK();
    EXPECT_FALSE(host.askTips);
    EXPECT_FALSE(panel.Tips()->IsWindowVisible());
    // The dialog object still exists, merely hidden, which is why Tips() can be used after the
    // flag is cleared.
    panel.ShowTips();
    EXPECT_FALSE(panel.Tips()->IsWindowVisible());
    EXPECT_FALSE(panel.TipsShowing());
}

// Puts one selector on the current page and one on another page, then presses Start. The run must
// take the first off its page, leave the second alone and, having no view, finish without a
// result.
TEST_F(OcrPanelTest, SelectorsLeaveTheCurrentPageOnlyAndStartWithoutRangesRecognisesNothing)
{
    Graphic::GraphicInit();
    CodingObject::RegisterRunTimeClasses();
    LxDocument document;
    auto* current = new Canvas(nullptr, nullptr, nullptr);
    auto* other = new Canvas(nullptr, nullptr, nullptr);
    document.insertCanvas(-1, {current, nullptr});
    document.insertCanvas(-1, {other, nullptr});
    host.canvas = current;
    // Both selectors have the same frame, so the page alone tells them apart.
    auto* here = new ChangingShapeGraphic(10, 10, 100, 40);
    auto* there = new ChangingShapeGraphic(10, 10, 100, 40);
    current->rootGraphic->AddSubgraphic(here);
    other->rootGraphic->AddSubgraphic(there);

    // An empty selector list disables Start; the two additions below enable it again before it is
    // pressed.
    panel.ClearRanges();
    EXPECT_FALSE(panel.m_btnStart.IsWindowEnabled());
    panel.AddRangeSelector(here, current);
    panel.AddRangeSelector(there, other);
    EXPECT_TRUE(panel.m_btnStart.IsWindowEnabled());

    Click(panel, COcrAttributeSelectPanel::IDC_START);
    const auto& onCurrent = current->rootGraphic->subgraphics;
    const auto& onOther = other->rootGraphic->subgraphics;
    // The search compares pointer values and does not look into the selector, so it holds whether
    // or not the panel has freed it.
    EXPECT_EQ(std::find(onCurrent.begin(), onCurrent.end(), here), onCurrent.end());
    EXPECT_NE(std::find(onOther.begin(), onOther.end(), there), onOther.end());
    // No view: no range, so the run stops at once and gives the program back.
    EXPECT_TRUE(panel.Ranges().empty());
    EXPECT_FALSE(panel.IsBusy());
    // Exactly one lock followed by one unlock: a run that ends early must still let the program be
    // closed.
    EXPECT_EQ(host.closable, (std::vector<bool>{false, true}));
    EXPECT_EQ(panel.SelectedMode(), 0);
    EXPECT_EQ(host.tool, 300);
    // With no text recognised, a result file must be neither opened nor written.
    EXPECT_TRUE(host.opened.empty());
    EXPECT_FALSE(std::filesystem::exists(panel.ResultFile()));
}

// A frame is given as x, y, width and height, a range as left, top, right and bottom. Each number
// is cut to a whole one before the edges are added: 10.7 and 100.9 become 10 and 100, so right is
// 110, whereas cutting the sum 111.6 would give 111. The cut goes towards zero, so -3.5 becomes -3
// and right is 7. A width of 0.9 or a height of 0.5 becomes 0 and yields no range.
TEST(OcrRangeTest, SelectorFramesBecomeWholeUnitRangesAndThinOnesNone)
{
    struct Case {
        paint::RectF frame;
        std::optional<RECT> range;
    };
    const Case cases[] = {
        {{10.7f, 20.2f, 100.9f, 40.5f}, RECT{10, 20, 110, 60}},
        {{0, 0, 0.9f, 50}, std::nullopt},
        {{5, 5, 30, 0.5f}, std::nullopt},
        {{-3.5f, 2, 10, 10}, RECT{-3, 2, 7, 12}},
    };
    for (const Case& c : cases) {
        const std::optional<RECT> range = COcrAttributeSelectPanel::RangeOf(c.frame);
        ASSERT_EQ(range.has_value(), c.range.has_value()) << c.frame.X;
        if (range) {
            EXPECT_EQ(range->left, c.range->left);
            EXPECT_EQ(range->top, c.range->top);
            EXPECT_EQ(range->right, c.range->right);
            EXPECT_EQ(range->bottom, c.range->bottom);
        }
    }
}

TEST(OcrProgressTest, ProgressSpreadsOverTheStepsAndEndsAtAHundred)
{
    COcrExtractingProgressDlg progress;
    // The window must exist first, as Position() returns 0 without one.
    ASSERT_TRUE(progress.Create(nullptr));
    progress.ResetProgress(3);
    progress.ShowProgress(50);
    // Three steps share the bar, so half of the first is 50 / 3, cut to 16.
    EXPECT_EQ(progress.Position(), 16);
    progress.StepDone();
    progress.ShowProgress(50);
    // The finished step and the current one are cut separately, 33 + 16 = 49; adding them first
    // would give 150 / 3 = 50.
    EXPECT_EQ(progress.Position(), 33 + 16);
    progress.StepDone();
    progress.StepDone();
    // The last step must land on 100 itself, not on three times 33.
    EXPECT_EQ(progress.Position(), 100);
    // Counters back at 0: progress is ignored until the next reset.
    progress.ShowProgress(10);
    EXPECT_EQ(progress.Position(), 100);

    // From the engine's thread the calls arrive through the event loop.
    progress.ResetProgress(1);
    std::thread engine([&] { progress.OnProgress(40); });
    // Joining guarantees that OnProgress has returned. The bar still shows 0, because the value
    // waits in the UI thread's event queue until processEvents delivers it; a direct call from the
    // engine's thread would already show 40.
    engine.join();
    EXPECT_EQ(progress.Position(), 0);
    QApplication::processEvents();
    EXPECT_EQ(progress.Position(), 40);
}

} // namespace
