// The pen selector offscreen over the install image's pictures: its grid, selection with and
// without Ctrl, and the hand-over of the selected pens by a double click.
#include "platform/hid/FakeClock.h"
#include "platform/ui/DragDrop.h"
#include "whiteboard/response/pens/CMultiInputSelector.h"
#include "whiteboard/response/vote/CVoteTool.h"
#include "whiteboard/response/vote/tests/VoteFakes.h"

#include <QMimeData>
#include <gmock/gmock.h>
#include <set>

namespace {

using ::testing::ElementsAre;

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

    int rereads = 0;
    int frees = 0;
    int resets = 0;
    Handed answer = Handed::Given;
    std::set<int> onPanel;
    std::vector<std::vector<int>> handed;
    std::vector<std::string> warnings;
};

class SelectorTest : public testing::Test {
protected:
    void SetUp() override
    {
        PenTable table;
        table.entryCount = 14;
        for (int k = 0; k < 14; ++k)
            table.ids[size_t(k)] = BYTE(k + 1);
        votes.SetPenTable(table);
        // Every pen but 4 reports.
        for (BYTE pen = 1; pen <= 14; ++pen) {
            if (pen == 4)
                continue;
            PenReport status;
            status.kind = ReceiverEventKind::PenStatus;
            status.lParam = PackPenStatus(3, pen);
            votes.OnReceiverReport(status);
        }
        ASSERT_TRUE(selector.CreateSelector(nullptr));
    }
    // The middle of cell i.
    POINT Middle(int cell)
    {
        const POINT at = selector.CellPlace(cell);
        return {at.x + 17, at.y + 17};
    }
    void Press(int cell, UINT flags = 0)
    {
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

    hid::FakeClock clock;
    votefakes::ManualTimerHost timers;
    votefakes::RecordingReceiver receiver;
    votefakes::RecordingHost voteHost;
    CVoteTool votes{receiver, clock, timers, voteHost};
    RecordingSelectorHost host;
    CMultiInputSelector selector{votes, host, BOARDAPP_IMAGE_DIR};
};

TEST_F(SelectorTest, CellsLieFourARowAndThePointsOutsideTheGridHitNone)
{
    EXPECT_EQ(selector.GetWindowText(), QStringLiteral("MultiInputSelectorDlg"));
    struct Case {
        POINT point;
        int cell;
    };
    for (const Case c : {Case{{14, 40}, 0}, Case{{48, 73}, 0}, Case{{49, 40}, 1}, Case{{153, 40}, 3},
             Case{{14, 74}, 4}, Case{{153, 141}, 11}, Case{{13, 40}, -1}, Case{{154, 40}, -1},
             Case{{14, 39}, -1}, Case{{14, 142}, -1}})
        EXPECT_EQ(selector.CellAt(c.point), c.cell) << c.point.x << "," << c.point.y;
    selector.m_nFirstRow = 1;
    EXPECT_EQ(selector.CellAt(POINT{14, 40}), 4) << "one row scrolled";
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
    Press(3, MK_CONTROL);
    Press(6, MK_CONTROL);
    selector.m_nFirstRow = 1;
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
    selector.OnLButtonDblClk(0, POINT{150, 130});
    EXPECT_THAT(host.warnings, ElementsAre("Maximum number of multiple inputs are six student pens."));
    EXPECT_THAT(SelectedCells(), ElementsAre(1, 2)) << "nothing changes";
    host.answer = MultiInputSelectorHost::Handed::Given;
    selector.OnLButtonDblClk(0, POINT{150, 130});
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
    selector.SendMessage(
        WM_COMMAND, MAKEWPARAM(WORD(CMultiInputSelector::IDC_PAUSE_ACTIVATE), WORD(BN_CLICKED)), 1);
    EXPECT_FALSE(selector.Active());
    EXPECT_EQ(host.resets, 1);
    selector.OnPauseActivate();
    EXPECT_TRUE(selector.Active());
    EXPECT_EQ(host.resets, 1);
}

TEST_F(SelectorTest, AnotherProgramsPenChangeRereadsTheTableAndEveryMessageFreesOrphanedPanels)
{
    const COPYDATASTRUCT changed{CMultiInputSelector::kCopyPensChanged, 0, nullptr};
    selector.SendMessage(WM_COPYDATA, 0, LPARAM(&changed));
    const COPYDATASTRUCT other{12, 0, nullptr};
    selector.SendMessage(WM_COPYDATA, 0, LPARAM(&other));
    EXPECT_EQ(host.rereads, 1);
    EXPECT_EQ(host.frees, 2);
}

TEST(SelectorDrag, StartsOnceTheMouseMovedMoreThanTenPixelsFromAPressOnAPen)
{
    struct Case {
        POINT press, point;
        bool starts;
    };
    for (const Case c :
        {Case{{50, 50}, {60, 60}, false}, Case{{50, 50}, {61, 50}, true}, Case{{50, 50}, {50, 39}, true},
            Case{{50, 50}, {40, 40}, false}, Case{{-1, 50}, {200, 200}, false}})
        EXPECT_EQ(CMultiInputSelector::StartsDrag(c.press, c.point), c.starts)
            << c.press.x << "," << c.press.y << " to " << c.point.x << "," << c.point.y;
}

TEST_F(SelectorTest, ADragCarriesTheStudentPenFormatAndTheDropReadsTheSelection)
{
    std::vector<std::string> formats;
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
    SetDragLoopForTests(nullptr);
    ASSERT_EQ(formats.size(), 1u);
    EXPECT_NE(formats[0].find("QuorPlusMI"), std::string::npos) << formats[0];
    EXPECT_THAT(selector.SelectedPens(), ElementsAre(2));
    selector.ClearHandedSelection();
    EXPECT_TRUE(selector.SelectedPens().empty());
}

} // namespace
