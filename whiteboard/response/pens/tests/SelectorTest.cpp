// The pen selector offscreen over the install image's pictures: its grid and scroll bar,
// selection with and without Ctrl, the hand-over of the selected pens by a double click, Bind,
// the paced recycling of the panels, the class combo and the strip it folds to.
#include "classdb/DAOClassFolderInfoBase.h"
#include "classdb/FactoryClassResource.h"
#include "platform/hid/FakeClock.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/MessageBox.h"
#include "whiteboard/response/database/CManagementDB.h"
#include "whiteboard/response/pens/CMultiInputSelector.h"
#include "whiteboard/response/vote/CVoteTool.h"
#include "whiteboard/response/vote/tests/VoteFakes.h"

#include <QMimeData>
#include <gmock/gmock.h>
#include <map>
#include <set>
#include <unistd.h>

namespace {

using ::testing::ElementsAre;

// Stands in for the program around the selector: some fields set the answers it gives, the others
// record what the selector asked for, so a test sets up the first kind and checks the second.
class RecordingSelectorHost : public MultiInputSelectorHost {
public:
    Handed GivePensToCurrentPane(const std::vector<int>& pens) override
    {
        handed.push_back(pens);
        return answer;
    }
    bool PenOnPanel(int pen) override { return onPanel.count(pen) != 0; }
    void ShowWarning(const QString& text) override { warnings.push_back(text.toStdString()); }
    void ResetStudentTools() override { ++resets; }
    void RereadPenTable() override { ++rereads; }
    void FreeOrphanedPanels() override { ++frees; }
    bool BindPen(BYTE pen) override
    {
        bindRequests.push_back(pen);
        return bindAnswer;
    }
    bool ReceiverPresent() override { return receiverPresent; }
    int ReceiverVersion() override { return receiverVersion; }
    std::vector<int> BoundPanels(CMainFrame* frame) override
    {
        // A null frame asks for the panels of every frame. The map is ordered by panel number, so
        // the answer is ascending, and the recycling tests rely on that order.
        std::vector<int> panels;
        for (const auto& [k, on] : bound)
            if (!frame || on == frame)
                panels.push_back(k);
        return panels;
    }
    void RecyclePanel(int k) override
    {
        recycled.push_back(k);
        // A recycled panel is no longer bound, so the next BoundPanels leaves it out; without this
        // a recycle would find the same panel at each tick.
        bound.erase(k);
    }
    CManagementDB* Classes() override { return classes; }
    bool EnglishInterface() override { return english; }
    std::optional<RECT> MainWindowRect() override { return mainWindow; }
    bool HasQuestionPage() override { return openQuestions; }
    void LockAllQuestionPages() override
    {
        ++locks;
        // Locking leaves no page open, so a second change of class finds nothing to lock unless a
        // test opens pages again.
        openQuestions = false;
    }

    std::vector<int> bindRequests;
    bool bindAnswer = true;
    bool receiverPresent = true;
    int receiverVersion = 1;
    std::map<int, CMainFrame*> bound;
    std::vector<int> recycled;
    CManagementDB* classes = nullptr;
    bool english = true;
    std::optional<RECT> mainWindow;
    bool openQuestions = false;
    int locks = 0;
    int rereads = 0;
    int frees = 0;
    int resets = 0;
    Handed answer = Handed::Given;
    std::set<int> onPanel;
    std::vector<std::vector<int>> handed;
    std::vector<std::string> warnings;
};

// Gives each test a selector over a real CVoteTool, with faked receiver, clock, timers and hosts.
// SetUp puts pens 1 to 14 in cells 0 to 13, so unless a test calls SetPens again, cell i holds pen
// i + 1.
class SelectorTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::vector<BYTE> pens;
        for (BYTE pen = 1; pen <= 14; ++pen)
            pens.push_back(pen);
        // Every pen but 4 reports.
        SetPens(pens, 4);
        // Made without a receiver: it would read the fake receiver's empty table.
        host.receiverPresent = false;
        ASSERT_TRUE(selector.CreateSelector(nullptr));
        host.receiverPresent = true;
    }
    // The receiver's table holds these pens in this order; all but silent report.
    void SetPens(const std::vector<BYTE>& pens, BYTE silent = 0)
    {
        PenTable table;
        table.entryCount = int(pens.size());
        for (size_t k = 0; k < pens.size(); ++k)
            table.ids[k] = pens[k];
        votes.SetPenTable(table);
        // Loading the table is not enough for a pen to count as reporting: each one also needs a
        // status report, and the silent pen is the one that gets none.
        for (const BYTE pen : pens) {
            if (pen == silent)
                continue;
            PenReport status;
            status.kind = ReceiverEventKind::PenStatus;
            status.lParam = PackPenStatus(3, pen);
            votes.OnReceiverReport(status);
        }
    }
    void ScrollDown()
    {
        // The lParam names the selector's own bar; a scroll message with another value there is
        // ignored, as the wheel test checks.
        selector.SendMessage(WM_VSCROLL, SB_LINEDOWN, LPARAM(selector.ScrollBar().GetSafeHwnd()));
    }
    // The middle of cell i.
    POINT Middle(int cell)
    {
        // Cells are 35 wide and 34 high, so 17 in from the corner is well inside. CellPlace
        // follows the scroll position, so the point is right for a scrolled grid too.
        const POINT at = selector.CellPlace(cell);
        return {at.x + 17, at.y + 17};
    }
    void Press(int cell, UINT flags = 0)
    {
        // The button flag is set on the press and absent on the release, as in Win32 mouse
        // messages; flags carries MK_CONTROL for both.
        selector.OnLButtonDown(MK_LBUTTON | flags, Middle(cell));
        selector.OnLButtonUp(flags, Middle(cell));
    }
    std::vector<int> SelectedCells()
    {
        std::vector<int> cells;
        for (int cell = 0; cell < CMultiInputSelector::kCells; ++cell)
            if (selector.Selected(cell))
                cells.push_back(cell);
        return cells;
    }

    // Order matters: votes and selector are built from references to the members above them, and
    // members are destroyed in reverse, so the fakes outlive both.
    hid::FakeClock clock;
    votefakes::ManualTimerHost timers;
    votefakes::RecordingReceiver receiver;
    votefakes::RecordingHost voteHost;
    CVoteTool votes{receiver, clock, timers, voteHost};
    RecordingSelectorHost host;
    // Kept apart from the voting timers, so that Count() here tells only of the selector's
    // recycling and not of the pens' watchdogs.
    votefakes::ManualTimerHost selectorTimers;
    CMultiInputSelector selector{votes, host, selectorTimers, BOARDAPP_IMAGE_DIR};
};

TEST_F(SelectorTest, CellsLieFourARowAndThePointsOutsideTheGridHitNone)
{
    EXPECT_EQ(selector.GetWindowText(), QStringLiteral("MultiInputSelectorDlg"));
    for (const auto& [id, tip] : {std::pair{CMultiInputSelector::IDC_MINIMIZE, "Minimize"},
             std::pair{CMultiInputSelector::IDC_BIND, "Bind"},
             std::pair{CMultiInputSelector::IDC_RECYCLE, "Recycle All Pens"}})
        EXPECT_EQ(selector.Button(id).m_strTooltip.toStdString(), tip);
    struct Case {
        POINT point;
        int cell;
    };
    // The edges follow from the origin (14, 40) and the cell size: cell 0 covers x 14 to 48 and y
    // 40 to 73, the fourth column ends at 14 + 4 * 35 - 1 = 153 and the third row at 40 + 3 * 34 -
    // 1 = 141. One pixel further on any side gives -1.
    for (const Case c : {Case{{14, 40}, 0}, Case{{48, 73}, 0}, Case{{49, 40}, 1}, Case{{153, 40}, 3},
             Case{{14, 74}, 4}, Case{{153, 141}, 11}, Case{{13, 40}, -1}, Case{{154, 40}, -1},
             Case{{14, 39}, -1}, Case{{14, 142}, -1}})
        EXPECT_EQ(selector.CellAt(c.point), c.cell) << c.point.x << "," << c.point.y;
    // The range is worked out from the 14 pens first, which allows one row of scrolling.
    selector.UpdateScrollBar();
    ScrollDown();
    EXPECT_EQ(selector.CellAt(POINT{14, 40}), 4) << "one row scrolled";
    // With one row scrolled away, cell 4 lies where cell 0 was.
    EXPECT_EQ(selector.CellPlace(4).y, 40);
    EXPECT_EQ(selector.CellCount(), 14);
}

TEST_F(SelectorTest, APressSelectsOneCellCtrlAddsOrRemovesAndOfflineOrDrawingPensAreNotTaken)
{
    Press(0);
    Press(1);
    EXPECT_THAT(SelectedCells(), ElementsAre(1));
    Press(2, MK_CONTROL);
    Press(5, MK_CONTROL);
    EXPECT_THAT(SelectedCells(), ElementsAre(1, 2, 5));
    // Ctrl on a selected cell takes it out; a plain press on one makes it the only one.
    Press(2, MK_CONTROL);
    EXPECT_THAT(SelectedCells(), ElementsAre(1, 5));
    Press(5);
    EXPECT_THAT(SelectedCells(), ElementsAre(5));
    // Pen 4 (cell 3) is silent, pen 7 (cell 6) draws already, cell 14 holds no pen.
    host.onPanel.insert(7);
    // The fake now says that pen 7 is on a panel, so the selector must refuse its cell although
    // the pen reports.
    Press(3, MK_CONTROL);
    Press(6, MK_CONTROL);
    selector.UpdateScrollBar();
    ScrollDown();
    // Cell 14 is in the fourth row, which shows only after the scroll; the 14 pens end at cell 13.
    selector.OnLButtonDown(MK_LBUTTON | MK_CONTROL, Middle(14));
    EXPECT_THAT(SelectedCells(), ElementsAre(5));
    // Scrolled one row, the press finds the row's cell.
    Press(10, MK_CONTROL);
    EXPECT_THAT(SelectedCells(), ElementsAre(5, 10));
}

TEST_F(SelectorTest, ADoubleClickHandsTheSelectedPensOverAndTellsWhenNoPanelIsFree)
{
    Press(1);
    Press(2, MK_CONTROL);
    host.answer = MultiInputSelectorHost::Handed::NoFreePanel;
    // The point lies in cell 11, which is not selected: a double click hands over the selection,
    // not the pen under the mouse.
    selector.OnLButtonDblClk(0, POINT{150, 130});
    EXPECT_THAT(host.warnings, ElementsAre("Maximum number of multiple inputs are six student pens."));
    EXPECT_THAT(SelectedCells(), ElementsAre(1, 2)) << "nothing changes";
    host.answer = MultiInputSelectorHost::Handed::Given;
    selector.OnLButtonDblClk(0, POINT{150, 130});
    // Cells 1 and 2 hold pens 2 and 3. The refused attempt asked for them as well, so the list
    // appears twice.
    EXPECT_THAT(host.handed, ElementsAre(ElementsAre(2, 3), ElementsAre(2, 3)));
    EXPECT_TRUE(SelectedCells().empty());
    // Nothing selected: nothing handed.
    selector.OnLButtonDblClk(0, POINT{150, 130});
    EXPECT_EQ(host.handed.size(), 2u);
}

} // namespace

namespace {

TEST_F(SelectorTest, PauseEndsTheStudentsStrokesAndActivateResumesThePens)
{
    EXPECT_FALSE(selector.PauseActivateButton().IsWindowEnabled()) << "no panel is bound yet";
    selector.EnablePauseActivate(true);
    EXPECT_TRUE(selector.PauseActivateButton().IsWindowEnabled());
    // The button's click is sent as the message a real control sends, which also checks the
    // message routing; the nonzero lParam marks it as coming from a control. The second click
    // below calls the handler directly.
    selector.SendMessage(
        WM_COMMAND, MAKEWPARAM(WORD(CMultiInputSelector::IDC_PAUSE_ACTIVATE), WORD(BN_CLICKED)), 1);
    EXPECT_FALSE(selector.Active());
    EXPECT_EQ(host.resets, 1);
    selector.OnPauseActivate();
    EXPECT_TRUE(selector.Active());
    // Still one: resuming the pens does not reset the students' tools again.
    EXPECT_EQ(host.resets, 1);
}

TEST_F(SelectorTest, AnotherProgramsPenChangeRereadsTheTableAndEveryMessageFreesOrphanedPanels)
{
    const COPYDATASTRUCT changed{CMultiInputSelector::kCopyPensChanged, 0, nullptr};
    // The selector was created without a receiver and has not yet sized its bar, so the bar stays
    // hidden until the message makes it read the table.
    EXPECT_TRUE(selector.ScrollBar().GetWidget()->isHidden());
    selector.SendMessage(WM_COPYDATA, 0, LPARAM(&changed));
    EXPECT_FALSE(selector.ScrollBar().GetWidget()->isHidden()) << "the table read holds 14 pens";
    const COPYDATASTRUCT other{12, 0, nullptr};
    selector.SendMessage(WM_COPYDATA, 0, LPARAM(&other));
    // Two messages came in, but only the one with the pens-changed code led to a reread; both
    // freed orphaned panels.
    EXPECT_EQ(host.rereads, 1);
    EXPECT_EQ(host.frees, 2);
}

TEST(SelectorDrag, StartsOnceTheMouseMovedMoreThanTenPixelsFromAPressOnAPen)
{
    struct Case {
        POINT press, point;
        bool starts;
    };
    // Either axis alone can start the drag, but it must pass ten: (60, 60) is ten away on both and
    // does not start, while 61 across or 39 up is eleven away. A press at -1 stands for no pen
    // pressed, so no distance starts a drag.
    for (const Case c :
        {Case{{50, 50}, {60, 60}, false}, Case{{50, 50}, {61, 50}, true}, Case{{50, 50}, {50, 39}, true},
            Case{{50, 50}, {40, 40}, false}, Case{{-1, 50}, {200, 200}, false}})
        EXPECT_EQ(CMultiInputSelector::StartsDrag(c.press, c.point), c.starts)
            << c.press.x << "," << c.press.y << " to " << c.point.x << "," << c.point.y;
}

TEST_F(SelectorTest, ADragCarriesTheStudentPenFormatAndTheDropReadsTheSelection)
{
    std::vector<std::string> formats;
    // Replaces the drag loop, which would otherwise wait for a real mouse. It notes the offered
    // formats and answers as if the drop had been a copy.
    SetDragLoopForTests([&](QWidget*, const QMimeData& data, DWORD effects) {
        for (const QString& format : data.formats())
            formats.push_back(format.toStdString());
        EXPECT_EQ(effects, DROPEFFECT_COPY | DROPEFFECT_MOVE);
        return DROPEFFECT_COPY;
    });
    selector.OnLButtonDown(MK_LBUTTON, Middle(1));
    selector.OnMouseMove(MK_LBUTTON, POINT{Middle(1).x + 10, Middle(1).y});
    EXPECT_TRUE(formats.empty()) << "ten pixels are no drag";
    selector.OnMouseMove(MK_LBUTTON, POINT{Middle(1).x + 11, Middle(1).y});
    // Taken out before the ASSERT below, which returns from the test when it fails and would leave
    // a hook holding a reference to a dead local.
    SetDragLoopForTests(nullptr);
    ASSERT_EQ(formats.size(), 1u);
    EXPECT_NE(formats[0].find("QuorPlusMI"), std::string::npos) << formats[0];
    // The drag leaves the selection in place, because the drop target reads the pens from it;
    // clearing is a separate call made after the hand-over.
    EXPECT_THAT(selector.SelectedPens(), ElementsAre(2));
    selector.ClearHandedSelection();
    EXPECT_TRUE(selector.SelectedPens().empty());
}

} // namespace

namespace {

// Made-up addresses that only tell two frames apart: the tests store and compare them and must
// never dereference them.
CMainFrame* const kFrameA = reinterpret_cast<CMainFrame*>(uintptr_t(0x1000));
CMainFrame* const kFrameB = reinterpret_cast<CMainFrame*>(uintptr_t(0x2000));

TEST_F(SelectorTest, TheBarShowsPastTwelvePensAndTheWheelStepsOneRowWithinItsRange)
{
    struct Case {
        int cells, max;
    };
    // One spare row when the pens fill the last one, as the old range had it.
    for (const Case c : {Case{0, 0}, Case{12, 0}, Case{13, 1}, Case{16, 2}, Case{17, 2}, Case{90, 20}})
        EXPECT_EQ(CMultiInputSelector::ScrollMax(c.cells), c.max) << c.cells;

    // The wheel's turn travels in the high word of wParam as a signed 16-bit number; 120 is one
    // notch and a negative value turns towards the user.
    const auto wheel
        = [&](int delta) { selector.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(short(delta)))); };
    selector.UpdateScrollBar();
    EXPECT_FALSE(selector.ScrollBar().GetWidget()->isHidden()) << "14 pens";
    SCROLLINFO info;
    selector.ScrollBar().GetScrollInfo(&info);
    EXPECT_EQ(info.nMax, 1);
    wheel(-120);
    EXPECT_EQ(selector.FirstRow(), 1) << "towards the user: one row down";
    wheel(-120);
    EXPECT_EQ(selector.FirstRow(), 1) << "never past the range";
    EXPECT_EQ(selector.CellPlace(4).y, CMultiInputSelector::kGridOrigin.y);
    wheel(120);
    EXPECT_EQ(selector.FirstRow(), 0);
    // A scroll message of another bar moves nothing.
    selector.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(selector.FirstRow(), 0);

    std::vector<BYTE> twelve;
    for (BYTE pen = 1; pen <= 12; ++pen)
        twelve.push_back(pen);
    // Twelve pens fill the three visible rows exactly, so the bar goes and the wheel has nowhere
    // to move.
    SetPens(twelve);
    selector.UpdateScrollBar();
    EXPECT_TRUE(selector.ScrollBar().GetWidget()->isHidden());
    wheel(-120);
    EXPECT_EQ(selector.FirstRow(), 0);
}

TEST_F(SelectorTest, RecycleAllPensClosesTheBoundPanelsOneATickPacedByTheReceiversModel)
{
    struct Case {
        int version;
        DWORD interval;
    };
    // Model 2 is given 2500 ms between panels; the others tried, -1 among them, get 1500 ms.
    for (const Case c : {Case{2, 2500}, Case{1, 1500}, Case{-1, 1500}}) {
        SCOPED_TRACE(c.version);
        host.receiverVersion = c.version;
        host.recycled.clear();
        host.bound = {{0, kFrameA}, {2, kFrameA}, {3, kFrameB}, {5, kFrameB}};
        // Gives the command a selection to clear.
        Press(1);
        selector.SendMessage(
            WM_COMMAND, MAKEWPARAM(WORD(CMultiInputSelector::IDC_RECYCLE), WORD(BN_CLICKED)), 1);
        EXPECT_TRUE(SelectedCells().empty());
        EXPECT_TRUE(selector.Recycling());
        selectorTimers.Advance(c.interval - 1);
        EXPECT_TRUE(host.recycled.empty()) << "the first one interval after the command";
        selectorTimers.Advance(1);
        EXPECT_THAT(host.recycled, ElementsAre(0));
        // Ticks two to four close panels 2, 3 and 5. The timer is still running then, because only
        // a tick that finds no bound panel ends it, so four panels take five ticks.
        selectorTimers.Advance(3 * c.interval);
        EXPECT_THAT(host.recycled, ElementsAre(0, 2, 3, 5));
        EXPECT_EQ(selectorTimers.Count(), 1u);
        selectorTimers.Advance(c.interval);
        EXPECT_EQ(selectorTimers.Count(), 0u) << "the fifth tick ends it";
        EXPECT_FALSE(selector.Recycling());
    }
    // Nothing bound: the selection goes, no timer starts.
    host.recycled.clear();
    Press(2);
    selector.RefreshActivePens();
    EXPECT_TRUE(SelectedCells().empty());
    EXPECT_EQ(selectorTimers.Count(), 0u);
    EXPECT_FALSE(selector.Recycling());
}

TEST_F(SelectorTest, RecycleAllPensAskedDuringAViewsRecycleRunsOnceRightAfterIt)
{
    host.bound = {{1, kFrameA}, {4, kFrameB}};
    selector.RefreshPensOfView(kFrameA);
    EXPECT_TRUE(selector.ViewRecycleRunning());
    // Asked twice while the view's recycle runs; both requests must end up as a single later run.
    selector.RefreshActivePens();
    selector.RefreshActivePens();
    // For receiver model 1 the ticks fall at 1500 ms (panel 1), 3000 ms (frame A is done and the
    // deferred run begins), 4500 ms (panel 4) and 6000 ms (nothing left, the timer ends).
    selectorTimers.Advance(1500);
    EXPECT_THAT(host.recycled, ElementsAre(1)) << "only the view's panel";
    selectorTimers.Advance(1500);
    EXPECT_FALSE(selector.ViewRecycleRunning());
    EXPECT_TRUE(selector.Recycling()) << "the deferred Recycle All Pens began";
    selectorTimers.Advance(1500);
    EXPECT_THAT(host.recycled, ElementsAre(1, 4));
    selectorTimers.Advance(1500);
    EXPECT_EQ(selectorTimers.Count(), 0u) << "once";
    // A frame with no panel: nothing runs.
    selector.RefreshPensOfView(kFrameB);
    EXPECT_FALSE(selector.ViewRecycleRunning());
    EXPECT_EQ(selectorTimers.Count(), 0u);
}

TEST_F(SelectorTest, BindAsksForTheLowestFreeNumberAndPollsTheReceiverOnlyWhenItAccepted)
{
    std::vector<std::string> boxes;
    // Catches the message boxes, so that none opens and waits for a click; each is kept as caption
    // and text.
    SetMessageBoxPresenter([&](CWnd*, const QString& text, const QString& caption, UINT) {
        boxes.push_back(caption.toStdString() + ": " + text.toStdString());
        return IDOK;
    });
    const auto bind = [&] {
        selector.SendMessage(
            WM_COMMAND, MAKEWPARAM(WORD(CMultiInputSelector::IDC_BIND), WORD(BN_CLICKED)), 1);
    };
    // Numbers 1, 2 and 4 are taken, so 3 is the lowest free one and is asked for on both tries.
    SetPens({1, 2, 4});
    // The pens' watchdogs run beside the poll.
    const size_t watchdogs = timers.Count();
    host.bindAnswer = false;
    bind();
    EXPECT_EQ(votes.Record(0).alive, 1) << "a refused request changes nothing";
    EXPECT_EQ(timers.Count(), watchdogs);
    host.bindAnswer = true;
    bind();
    EXPECT_THAT(host.bindRequests, ElementsAre(3, 3));
    EXPECT_EQ(votes.Record(0).alive, 0) << "every pen waits for the binding";
    EXPECT_EQ(timers.Count(), watchdogs + 1) << "the receiver is polled";

    std::vector<BYTE> all;
    // With numbers 1 to 90 all taken no free one is left: the user gets a message, and the count
    // of requests stays at the two made before.
    for (int pen = 1; pen <= 90; ++pen)
        all.push_back(BYTE(pen));
    SetPens(all);
    bind();
    SetMessageBoxPresenter(nullptr);
    EXPECT_THAT(boxes, ElementsAre("boardapp: Full!"));
    EXPECT_EQ(host.bindRequests.size(), 2u);

    host.receiverPresent = false;
    // The Bind button follows the receiver's presence by either route: here through the scroll bar
    // update, below through its own method.
    selector.UpdateScrollBar();
    EXPECT_FALSE(selector.Button(CMultiInputSelector::IDC_BIND).IsWindowEnabled());
    host.receiverPresent = true;
    selector.EnableBindButton();
    EXPECT_TRUE(selector.Button(CMultiInputSelector::IDC_BIND).IsWindowEnabled());
}

TEST_F(SelectorTest, AClosedPanelClearsTheSelectionOfItsOwnPensCell)
{
    // Records out of pen order: pen 7 lies in cell 2, not in cell 6.
    SetPens({9, 3, 7, 1, 2, 4, 5, 6});
    // Cell 2 holds pen 7 and cell 6 holds pen 5. Taking the cell as pen number minus one would
    // clear cell 6 and fail the check.
    Press(2);
    Press(6, MK_CONTROL);
    selector.PenReleased(7);
    EXPECT_THAT(SelectedCells(), ElementsAre(6));
    selector.PenReleased(42);
    EXPECT_THAT(SelectedCells(), ElementsAre(6)) << "a pen outside the table marks nothing";
}

TEST_F(SelectorTest, MinimizeFoldsToAStripAtTheMainWindowsCornerAndUnfoldsWhereItWas)
{
    const auto minimize = [&] {
        selector.SendMessage(
            WM_COMMAND, MAKEWPARAM(WORD(CMultiInputSelector::IDC_MINIMIZE), WORD(BN_CLICKED)), 1);
    };
    selector.MoveWindow(300, 200, 190, 205);
    host.mainWindow = RECT{0, 0, 1280, 800};
    selector.UpdateScrollBar();
    minimize();
    // The strip's corner lies 230 left of and 50 above the main window's lower right corner: 1280
    // - 230 = 1050 and 800 - 50 = 750. It keeps the width of 190 and is 21 high.
    EXPECT_EQ(selector.GetWindowRect(), (RECT{1050, 750, 1240, 771}));
    EXPECT_TRUE(selector.Minimised());
    // What the strip would cut to a sliver waits.
    EXPECT_TRUE(selector.ClassCombo().GetWidget()->isHidden());
    EXPECT_TRUE(selector.ScrollBar().GetWidget()->isHidden());
    minimize();
    EXPECT_EQ(selector.GetWindowRect(), (RECT{300, 200, 490, 405}));
    EXPECT_FALSE(selector.Minimised());
    EXPECT_FALSE(selector.ClassCombo().GetWidget()->isHidden());
    EXPECT_FALSE(selector.ScrollBar().GetWidget()->isHidden()) << "14 pens";
    host.mainWindow.reset();
    minimize();
    // Without a main window the same distances are taken from a 1024 by 768 area, giving 794 and
    // 718.
    EXPECT_EQ(selector.GetWindowRect().left, 1024 - 230) << "no main window";
    EXPECT_EQ(selector.GetWindowRect().top, 768 - 50);
}

TEST_F(SelectorTest, ThePauseCaptionIsPaintedOnlyInEnglish)
{
    // Counts the dark pixels in the strip where the caption is drawn, 160 wide and 15 high.
    // Comparing two pictures of the same window cancels out whatever else is dark there.
    const auto darkPixels = [&] {
        const QImage shot = selector.GetWidget()->grab().toImage();
        int dark = 0;
        for (int y = 145; y < 160; ++y)
            for (int x = 15; x < 175; ++x)
                dark += qGray(shot.pixel(x, y)) < 60;
        return dark;
    };
    const int english = darkPixels();
    host.english = false;
    const int other = darkPixels();
    // The margin of 40 asks for real lettering, not a few stray pixels.
    EXPECT_GT(english, other + 40);
}

// The class combo over a class database of two classes, 7 "Maths" and 9 "Art".
class SelectorClassTest : public SelectorTest {
protected:
    void SetUp() override
    {
        // The base class comes first: it creates the selector, which starts out with no class
        // database.
        SelectorTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "selector-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so the pattern holds the real folder name
        // only after this call, and each test gets a folder of its own.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        const QString file = QString::fromStdString((root_ / "classes.db").string());
        auto factory = DataAccess::NewFactoryDLLClassSQLite();
        ASSERT_TRUE(factory->CreateDatabase(file));
        auto folders = factory->CreateClassFolderDAO();
        ASSERT_TRUE(folders->CreateTable() && factory->CreateClassInfoDAO()->CreateTable()
            && factory->CreateStudentDAO()->CreateTable());
        // The order of insertion is the order the combo shows: after "No Selection" at 0, Maths is
        // entry 1 and Art entry 2, as Choose counts them.
        for (const auto& [id, name] : {std::pair{7, "Maths"}, std::pair{9, "Art"}}) {
            ClassFolderRecord record;
            record.SetClassID(id);
            record.SetClassName(QString::fromLatin1(name));
            ASSERT_TRUE(folders->Insert(record));
        }
        // The file is closed by the factory that built it before CManagementDB opens it.
        factory->Close();
        classes = std::make_unique<CManagementDB>(root_ / "boardapp");
        ASSERT_EQ(classes->Open(file), CManagementDB::OpenResult::Opened);
        classes->LoadClasses();
        host.classes = classes.get();
    }
    void TearDown() override
    {
        // The host holds a plain pointer to the database, so it is cleared before the database
        // goes; the folder is removed last, once nothing has the file open.
        host.classes = nullptr;
        classes.reset();
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }
    std::vector<std::string> Entries()
    {
        std::vector<std::string> entries;
        for (int i = 0; i < selector.ClassCombo().GetCount(); ++i)
            entries.push_back(selector.ClassCombo().GetLBText(i).toStdString());
        return entries;
    }
    void Choose(int entry)
    {
        // Setting the selection from code sends no notification in Win32, so the change message is
        // sent by hand to act as the user's choice.
        selector.ClassCombo().SetCurSel(entry);
        selector.SendMessage(
            WM_COMMAND, MAKEWPARAM(WORD(CMultiInputSelector::IDC_CLASS), WORD(CBN_SELCHANGE)), 1);
    }

    std::filesystem::path root_;
    std::unique_ptr<CManagementDB> classes;
};

TEST_F(SelectorClassTest, ChoosingAClassKeepsItInTheComboAndClearsTheFirstSixMarks)
{
    selector.FillClassCombo();
    EXPECT_THAT(Entries(), ElementsAre("No Selection", "Maths", "Art"));
    EXPECT_EQ(selector.ClassCombo().GetCurSel(), 0);
    Press(2);
    Press(7, MK_CONTROL);
    Choose(2);
    EXPECT_EQ(classes->CurrentClass(), 9);
    // Cell 2 was cleared by the change of class and cell 7 lies outside the first six, so only it
    // stays.
    EXPECT_THAT(SelectedCells(), ElementsAre(7)) << "cells 0 to 5 only";
    selector.FillClassCombo();
    EXPECT_EQ(selector.ClassCombo().GetCurSel(), 2) << "the current class stays shown";
    // The class chosen again changes nothing.
    Press(1, MK_CONTROL);
    Choose(2);
    EXPECT_THAT(SelectedCells(), ElementsAre(1, 7));
    // A real change again, to no class: it clears cell 1, and the class reads as -1.
    Choose(0);
    EXPECT_EQ(classes->CurrentClass(), -1);
    Choose(1);
    // Class 7 was current a moment ago; reloading drops it even though the database still has it,
    // because ids of one database mean nothing in another.
    selector.ReloadClasses();
    EXPECT_EQ(classes->CurrentClass(), -1) << "another database: no class";
    EXPECT_EQ(selector.ClassCombo().GetCurSel(), 0);
    EXPECT_THAT(SelectedCells(), ElementsAre(7));

    // Without a database only "No Selection" is offered.
    host.classes = nullptr;
    selector.FillClassCombo();
    EXPECT_THAT(Entries(), ElementsAre("No Selection"));
}

// Answers given under one class are not saved for another: a change of class closes the open
// question pages first; choosing the class already chosen leaves them open.
TEST_F(SelectorClassTest, ChangingTheClassClosesOpenQuestionPagesFirst)
{
    selector.FillClassCombo();
    host.openQuestions = true;
    // No class is current yet, so "No Selection" changes nothing and the open pages stay.
    Choose(0);
    EXPECT_EQ(host.locks, 0) << "no change";
    EXPECT_TRUE(host.openQuestions);
    Choose(1);
    EXPECT_EQ(classes->CurrentClass(), 7);
    EXPECT_EQ(host.locks, 1);
    Choose(2);
    EXPECT_EQ(host.locks, 1) << "none open any more";
    // The fake closed its pages at the first lock, so they are opened again to show that going
    // back to no class locks them too.
    host.openQuestions = true;
    Choose(0);
    EXPECT_EQ(host.locks, 2);
    EXPECT_EQ(classes->CurrentClass(), -1);
}

} // namespace
