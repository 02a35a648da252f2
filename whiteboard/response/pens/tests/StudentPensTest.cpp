// The student-pen engine over the voting engine's records, with a recording receiver, window
// timers on a manual clock, recording tools and a host that records what the engine asks.
#include "platform/hid/FakeClock.h"
#include "whiteboard/response/pens/CStudentPens.h"
#include "whiteboard/response/pens/StudentPenHost.h"
#include "whiteboard/response/pens/StudentPenReceiver.h"
#include "whiteboard/response/receiver/PenReport.h"
#include "whiteboard/response/vote/CVoteTool.h"
#include "whiteboard/response/vote/tests/VoteFakes.h"
#include "whiteboard/view/tools/CTool.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RecordingReceiver : public StudentPenReceiver {
public:
    void EnableDisableMouse(BYTE pen, BYTE action, BYTE slot) override
    {
        sent.push_back(
            "mouse " + std::to_string(pen) + " " + std::to_string(action) + " " + std::to_string(slot));
    }
    void SetMouseSpeed(BYTE pen, BYTE speed) override
    {
        sent.push_back("speed " + std::to_string(pen) + " " + std::to_string(speed));
    }
    std::vector<std::string> sent;
};

// A tool that records its gestures as "down x y", "move x y", "up x y" and keeps the state a
// real tool would.
class RecordingTool : public CTool {
public:
    explicit RecordingTool(std::string name, int takesPress = 1)
        : name_(std::move(name))
        , takesPress_(takesPress)
    {
    }
    int OnLButtonDown(CQuorNoteView*, uint32_t, int x, int y) override
    {
        Log("down", x, y);
        if (takesPress_)
            state = ToolDrawing;
        return takesPress_;
    }
    void OnMouseMove(CQuorNoteView*, int x, int y) override { Log("move", x, y); }
    void OnLButtonUp(CQuorNoteView*, int x, int y) override
    {
        Log("up", x, y);
        state = ToolIdle;
    }
    void OnLButtonDblClk(CQuorNoteView*, int, int) override { }
    std::vector<std::string>* log = nullptr;

private:
    void Log(const char* what, int x, int y)
    {
        if (log)
            log->push_back(name_ + " " + what + " " + std::to_string(x) + " " + std::to_string(y));
    }
    std::string name_;
    int takesPress_;
};

CQuorNoteView* const kView = reinterpret_cast<CQuorNoteView*>(0x1000);
CMainFrame* const kFrame = reinterpret_cast<CMainFrame*>(0x2000);
Graphic* const kStroke = reinterpret_cast<Graphic*>(0x3000);

class RecordingPenHost : public StudentPenHost {
public:
    RecordingPenHost()
    {
        for (int k = 0; k < kStudentSlots; ++k)
            states[size_t(k)].number = k + 1;
        for (auto* tool : {&select, &handles, &eraser, &freehand})
            tool->log = &gestures;
    }
    StudentPanelState& Slot(int k) override { return states[size_t(k)]; }
    void ShowStudent(int k, POINT at) override
    {
        events.push_back("show " + std::to_string(k) + " speed " + std::to_string(states[size_t(k)].rawSpeed)
            + " at " + std::to_string(at.x) + "," + std::to_string(at.y));
    }
    void HideStudent(int k) override { events.push_back("hide " + std::to_string(k)); }
    void ShowSpeed(int k) override
    {
        events.push_back(
            "speed shown " + std::to_string(k) + " " + std::to_string(states[size_t(k)].rawSpeed));
    }
    void SelectorPenChanged(int pen, bool assigned) override
    {
        events.push_back("selector " + std::to_string(pen) + (assigned ? " assigned" : " free"));
    }
    bool HasMainWindow() override { return true; }
    CMainFrame* MainFrame() override { return kFrame; }
    bool SingleFrameState() override { return true; }
    bool FrameOpen(CMainFrame* frame) override { return frame == kFrame; }
    bool SelectorRecycling() override { return false; }
    CQuorNoteView* PaneView(CMainFrame*, int pane) override { return pane == 0 ? kView : nullptr; }
    RECT ViewScreenRect(CQuorNoteView*) override { return area; }
    POINT ScreenToClient(CQuorNoteView*, POINT screen) override
    {
        return {screen.x - area.left, screen.y - area.top};
    }
    // The page lies 10 pixels into the view.
    POINT ClientToCanvas(CQuorNoteView*, POINT client) override { return {client.x - 10, client.y - 10}; }
    Sharing SharingOf(CQuorNoteView*) override { return sharing; }
    void SendEraser(CQuorNoteView*, const std::string& path) override { erasers.push_back(path); }
    void ShareGraphic(CQuorNoteView*, Graphic* graphic) override { shared.push_back(graphic); }
    CTool* StudentTool(SlotTool which, int) override
    {
        switch (which) {
        case SlotTool::Select:
            return &select;
        case SlotTool::Handles:
            return &handles;
        case SlotTool::Eraser:
            return &eraser;
        }
        return nullptr;
    }
    CTool* FreehandTool(CQuorNoteView*, int) override { return &freehand; }
    Graphic* DrawnGraphic(CTool* tool) override { return tool->state == ToolIdle ? nullptr : kStroke; }
    void MoveCursor(int k, POINT screen) override
    {
        moves.push_back(std::to_string(k) + ":" + std::to_string(screen.x) + "," + std::to_string(screen.y));
    }
    bool HitStudentPanel(int k, bool release, POINT) override
    {
        if (panelTakes)
            events.push_back(std::string(release ? "panel release " : "panel press ") + std::to_string(k));
        return panelTakes;
    }
    void SetPenButtons(bool first, bool second) override { penButtons = {first, second}; }

    std::array<StudentPanelState, kStudentSlots> states;
    RECT area{200, 100, 1000, 700};
    Sharing sharing = Sharing::None;
    bool panelTakes = false;
    std::pair<bool, bool> penButtons{};
    RecordingTool select{"select"}, handles{"handles", 0}, eraser{"eraser"}, freehand{"pen"};
    std::vector<std::string> events, moves, gestures, erasers;
    std::vector<Graphic*> shared;
};

class StudentPensTest : public ::testing::Test {
protected:
    StudentPensTest()
    {
        PenTable table;
        table.entryCount = 3;
        table.ids[0] = 4;
        table.ids[1] = 7;
        table.ids[2] = 9;
        votes_.SetPenTable(table);
    }
    // Pen on slot k, bound to the main frame's first pane.
    void Hold(int k, int pen)
    {
        host_.states[size_t(k)].penId = pen;
        host_.states[size_t(k)].frame = kFrame;
        host_.states[size_t(k)].paneIndex = 0;
    }
    PenReport ModeReport(BYTE pen, int mode, BYTE speed)
    {
        PenReport report;
        report.kind = ReceiverEventKind::MouseMode;
        report.pen = pen;
        report.mouseMode = mode;
        report.mouseSpeed = speed;
        return report;
    }
    void Motion(BYTE pen, int dx, int dy, BYTE buttons)
    {
        PenReport report;
        report.kind = ReceiverEventKind::PenMotion;
        report.pen = pen;
        report.dx = static_cast<signed char>(dx);
        report.dy = static_cast<signed char>(dy);
        report.buttons = buttons;
        pens_.DrawWithStudentPen(report);
    }

    hid::FakeClock clock_;
    votefakes::ManualTimerHost voteTimers_;
    votefakes::RecordingReceiver voteReceiver_;
    votefakes::RecordingHost voteHost_;
    CVoteTool votes_{voteReceiver_, clock_, voteTimers_, voteHost_};
    RecordingReceiver receiver_;
    votefakes::ManualTimerHost timers_;
    RecordingPenHost host_;
    CStudentPens pens_{votes_, receiver_, timers_, host_};
};

TEST_F(StudentPensTest, TwoPensAreSwitchedOneAfterTheOtherAndASilentOneIsGivenUpAfterTwoTicks)
{
    Hold(0, 7);
    Hold(3, 9);
    pens_.GivePens({7, 9});
    // Pen 4 holds no slot: it is skipped; pen 7 is asked for mouse mode on slot 1.
    EXPECT_THAT(receiver_.sent, ElementsAre("mouse 7 1 1"));
    timers_.Advance(300);
    EXPECT_THAT(receiver_.sent, ElementsAre("mouse 7 1 1", "mouse 7 1 1"));
    // Pen 7 answers: its panel shows with the speed it reported, and pen 9 is asked next.
    pens_.OnMouseModeReport(ModeReport(7, 1, 14));
    EXPECT_EQ(votes_.Record(1).mouseState, 3);
    EXPECT_THAT(host_.events, ElementsAre("show 0 speed 14 at 100,100", "selector 7 assigned"));
    EXPECT_THAT(receiver_.sent, ElementsAre("mouse 7 1 1", "mouse 7 1 1", "mouse 9 1 4"));
    // Pen 9 never answers: resent at 300 ms, given up at 600 ms with speed 2, and the run ends.
    timers_.Advance(300);
    EXPECT_EQ(receiver_.sent.size(), 4u);
    timers_.Advance(300);
    EXPECT_EQ(receiver_.sent.size(), 4u);
    EXPECT_EQ(host_.events.back(), "selector 9 assigned");
    EXPECT_EQ(host_.events[2], "show 3 speed 2 at 100,100");
    EXPECT_EQ(timers_.Count(), 0u);
    timers_.Advance(3000);
    EXPECT_EQ(receiver_.sent.size(), 4u);

    // Giving pen 7 back: answer mode asked, and its confirmation frees the slot.
    host_.events.clear();
    pens_.TakeBack(7);
    EXPECT_EQ(receiver_.sent.back(), "mouse 7 2 1");
    pens_.OnMouseModeReport(ModeReport(7, 0, 10));
    EXPECT_THAT(host_.events, ElementsAre("hide 0", "selector 7 free"));
    EXPECT_EQ(host_.states[0].penId, -1);
    EXPECT_EQ(host_.states[0].frame, nullptr);
    EXPECT_EQ(host_.states[0].paneIndex, -1);
    // A report of a pen that is not being switched changes nothing.
    pens_.OnMouseModeReport(ModeReport(9, 0, 10));
    EXPECT_EQ(host_.states[3].penId, 9);
    // Pen 7 handed to a panel again is switched again; pen 9, in mouse mode, is not.
    Hold(0, 7);
    pens_.GivePens({7});
    EXPECT_EQ(receiver_.sent.back(), "mouse 7 1 1");
    pens_.OnMouseModeReport(ModeReport(7, 1, 10));
    EXPECT_EQ(receiver_.sent.back(), "mouse 7 1 1");
}

TEST_F(StudentPensTest, APanelWhosePenLeftTheTableIsFreedAndTheOthersKeepTheirs)
{
    Hold(0, 7);
    Hold(2, 12);
    const auto freed = pens_.FreeOrphanedSlots();
    ASSERT_EQ(freed.size(), 1u);
    EXPECT_EQ(freed[0], std::make_pair(kFrame, 0));
    EXPECT_EQ(host_.states[2].penId, -1);
    EXPECT_EQ(host_.states[2].frame, nullptr);
    EXPECT_EQ(host_.states[0].penId, 7);
    EXPECT_THAT(host_.events, ElementsAre("hide 2"));
}

TEST_F(StudentPensTest, ASpeedIsSentThreeTimesUnlessThePenAnswersAndTheAnswerShowsOnThePanel)
{
    Hold(2, 4);
    struct Case {
        int level;
        int speed;
    };
    for (const Case c : {Case{1, 3}, Case{2, 10}, Case{3, 14}}) {
        receiver_.sent.clear();
        pens_.SetStudentMouseSpeed(4, c.level);
        timers_.Advance(1500);
        const std::string line = "speed 4 " + std::to_string(c.speed);
        EXPECT_THAT(receiver_.sent, ElementsAre(line, line, line)) << c.level;
    }
    // An unknown level keeps the last speed; the pen's answer stops the repeats.
    receiver_.sent.clear();
    pens_.SetStudentMouseSpeed(4, 7);
    pens_.OnMouseModeReport(ModeReport(4, 1, 14));
    timers_.Advance(1500);
    EXPECT_THAT(receiver_.sent, ElementsAre("speed 4 14"));
    EXPECT_THAT(host_.events, ElementsAre("speed shown 2 14"));
    // The individual switch: the answer of that pen is taken and nothing else happens.
    pens_.EnableStudentMouse(4);
    EXPECT_EQ(receiver_.sent.back(), "mouse 4 1 3");
    EXPECT_EQ(votes_.Record(0).flags, 1);
    pens_.OnMouseModeReport(ModeReport(4, 1, 10));
    EXPECT_EQ(pens_.m_nIndividualPen, -1);
    EXPECT_EQ(host_.events.size(), 1u);
}

TEST_F(StudentPensTest, TheCursorStaysOnEachEdgeOfTheViewAndFollowsStraightMoves)
{
    Hold(1, 7);
    pens_.SetPosition(1, {210, 110});
    struct Case {
        int dx, dy;
        POINT expected;
    };
    for (const Case c : {Case{-100, 0, {200, 110}}, Case{0, -100, {200, 100}}, Case{127, 127, {327, 227}}}) {
        Motion(7, c.dx, c.dy, 0);
        EXPECT_EQ(pens_.Position(1).x, c.expected.x) << c.dx << "," << c.dy;
        EXPECT_EQ(pens_.Position(1).y, c.expected.y) << c.dx << "," << c.dy;
    }
    pens_.SetPosition(1, {990, 690});
    Motion(7, 50, 50, 0);
    EXPECT_EQ(pens_.Position(1).x, 1000);
    EXPECT_EQ(pens_.Position(1).y, 700);
    // Each move placed the cursor, the straight ones too; a report without a move did not.
    Motion(7, 0, 0, 0);
    EXPECT_THAT(host_.moves, ElementsAre("1:200,110", "1:200,100", "1:327,227", "1:1000,700"));
    // A pen with no slot, or on a slot bound to no pane, moves nothing.
    Motion(4, 10, 10, 0);
    host_.states[1].paneIndex = -1;
    Motion(7, 10, 10, 0);
    EXPECT_EQ(host_.moves.size(), 4u);
}

TEST_F(StudentPensTest, TheToolIsChosenByThePanelAndGetsTheTipsPressMovesAndRelease)
{
    Hold(0, 4);
    pens_.SetPosition(0, {300, 200});
    struct Case {
        bool select, eraser;
        std::vector<std::string> gestures;
    };
    const std::vector<Case> cases{
        {false, false, {"pen down 105 105", "pen move 110 105", "pen up 110 108"}},
        {false, true, {"eraser down 105 105", "eraser move 110 105", "eraser up 110 108"}},
        // The handles are asked first and refuse: the select tool takes the press.
        {true, false,
            {"handles down 105 105", "select down 105 105", "select move 110 105", "select up 110 108"}},
        {true, true,
            {"handles down 105 105", "select down 105 105", "select move 110 105", "select up 110 108"}},
    };
    for (const Case& c : cases) {
        host_.gestures.clear();
        host_.states[0].selectPressed = c.select;
        host_.states[0].eraserPressed = c.eraser;
        Motion(4, 5, 5, 1);
        Motion(4, 5, 0, 1);
        Motion(4, 0, 3, 0);
        EXPECT_EQ(host_.gestures, c.gestures) << c.select << c.eraser;
        pens_.SetPosition(0, {300, 200});
    }
    // The handles that took a press keep the gesture whatever the panel says.
    host_.gestures.clear();
    host_.handles.state = ToolMoving;
    host_.states[0].selectPressed = false;
    Motion(4, 1, 1, 1);
    EXPECT_THAT(host_.gestures, ElementsAre("handles move 101 101"));
    host_.handles.state = ToolIdle;

    // A press on the student's own panel goes to the panel, and its release too.
    host_.gestures.clear();
    host_.panelTakes = true;
    Motion(4, 0, 0, 1);
    Motion(4, 0, 0, 0);
    EXPECT_THAT(host_.events, ElementsAre("panel press 0", "panel release 0"));
    EXPECT_THAT(host_.gestures, IsEmpty());
    EXPECT_EQ(host_.states[0].pressFlag, 0);
    // The side buttons set the frame's pen-button flags.
    Motion(4, 0, 0, 0x04);
    EXPECT_EQ(host_.penButtons, std::make_pair(false, true));
    Motion(4, 0, 0, 0x02);
    EXPECT_EQ(host_.penButtons, std::make_pair(true, false));
}

TEST_F(StudentPensTest, OnAWatchedPageTheEraserIsSentAndAFinishedStrokeIsShared)
{
    Hold(0, 4);
    host_.sharing = StudentPenHost::Sharing::Annotating;
    pens_.SetPosition(0, {300, 200});
    host_.states[0].eraserPressed = true;
    struct Case {
        int eraserSize;
        const char* first;
        const char* second;
    };
    for (const Case c : {Case{0, "M 95.000000 94.000000 L 95.000000 95.000000 W 24.000000",
                             "M 95.000000 95.000000 L 110.000000 95.000000 W 24.000000"},
             Case{1, "M 95.000000 94.000000 L 95.000000 95.000000 W 40.000000",
                 "M 95.000000 95.000000 L 110.000000 95.000000 W 40.000000"}}) {
        host_.erasers.clear();
        host_.states[0].eraserSize = c.eraserSize;
        pens_.SetPosition(0, {300, 200});
        Motion(4, 5, 5, 1);
        // Less than 10 units both ways: nothing is sent.
        Motion(4, 9, 9, 1);
        Motion(4, 6, -9, 1);
        Motion(4, 0, 0, 0);
        EXPECT_THAT(host_.erasers, ElementsAre(c.first, c.second)) << c.eraserSize;
        EXPECT_EQ(host_.eraser.state, ToolIdle);
    }
    EXPECT_THAT(host_.gestures, IsEmpty()) << "the page's owner erases";

    // The freehand stroke is drawn here and handed over once finished.
    host_.states[0].eraserPressed = false;
    Motion(4, 0, 0, 1);
    Motion(4, 20, 0, 1);
    EXPECT_THAT(host_.shared, IsEmpty());
    Motion(4, 0, 0, 0);
    EXPECT_THAT(host_.shared, ElementsAre(kStroke));

    // A watched page whose owner takes no strokes takes none, but the select tool still works.
    host_.gestures.clear();
    host_.sharing = StudentPenHost::Sharing::ReadOnly;
    Motion(4, 1, 0, 1);
    Motion(4, 0, 0, 0);
    EXPECT_THAT(host_.gestures, IsEmpty());
    host_.states[0].selectPressed = true;
    Motion(4, 1, 0, 1);
    EXPECT_EQ(host_.gestures.back(), "select down 142 105");
}

} // namespace
