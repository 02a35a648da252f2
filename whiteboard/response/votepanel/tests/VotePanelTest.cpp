// The vote start panel offscreen over the install image's pictures: a real voting engine with
// the recording receiver, the manual window timers, and a host that records what the panel asks
// of the program; a window of the test plays the class manager.
#include "canvas/document/Canvas.h"
#include "platform/hid/FakeClock.h"
#include "platform/testing/CopyDataRecorder.h"
#include "platform/testing/RuntimeDirFixture.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/WindowMessages.h"
#include "whiteboard/response/vote/CVoteTool.h"
#include "whiteboard/response/vote/tests/VoteFakes.h"
#include "whiteboard/response/votepanel/CVoteCountDown.h"
#include "whiteboard/response/votepanel/CVotePanel.h"
#include "whiteboard/response/votepanel/VotePanelHost.h"

#include <QWidget>
#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using votefakes::ManualTimerHost;
using votefakes::RecordingHost;
using votefakes::RecordingReceiver;

// Plays the program for the panel. Calls that ask for an action append a line to events, so a test
// can compare both the calls and their order; the queries answer from public fields a test sets
// beforehand.
class RecordingPanelHost : public VotePanelHost {
public:
    explicit RecordingPanelHost(CVoteTool& tool)
        : tool_(tool)
    {
    }
    Canvas* CurrentPage() override { return hasPage ? &page : nullptr; }
    // Takes over whatever page is current at the moment of the call. With hasPage false, mode 1 is
    // still recorded but votePage stays null, which is how the start without a page is driven;
    // mode 0 drops the page again.
    void SetVoteMode(int mode) override
    {
        events.push_back("vote mode " + std::to_string(mode));
        votePage = mode ? CurrentPage() : nullptr;
    }
    Canvas* VotePage() override { return votePage; }
    bool VoteRunning() override { return false; }
    bool ReceiverPresent() override { return receiverPresent; }
    CVoteTool& VoteTool() override { return tool_; }
    // Records the number and answers bindAccepted without touching the receiver, so the pen table
    // changes only when a test scripts the receiver and lets the tool read it again.
    bool BindPen(BYTE pen) override
    {
        events.push_back("bind " + std::to_string(pen));
        return bindAccepted;
    }
    CManagementDB* Classes() override { return nullptr; }
    void HideFloatingPanels() override { events.push_back("panels hidden"); }
    void RestoreFloatingPanels() override { events.push_back("panels back"); }
    void RunCountDown(const Canvas&) override { events.push_back("count-down"); }
    void StartVoting() override { events.push_back("voting"); }

    Canvas page{nullptr, nullptr, L""};
    bool hasPage = true;
    // Points at page or is null; the host owns the page itself, so nothing is freed through this
    // pointer.
    Canvas* votePage = nullptr;
    bool receiverPresent = true;
    bool bindAccepted = true;
    std::vector<std::string> events;

private:
    CVoteTool& tool_;
};

// Joins the real tool and the real panel through the fakes. Message boxes end up in boxes, what
// the panel asks of the program in host.events and what reaches the pens in receiver.commands, so
// a test can tell the three apart.
class VotePanelTest : public RuntimeDirFixture {
protected:
    void SetUp() override
    {
        RuntimeDirFixture::SetUp();
        // boxAnswer is read when a box comes up, not here, so a test may change it any time before
        // the click that raises the box.
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT) {
            boxes.push_back(text.toStdString());
            return boxAnswer;
        });
        ASSERT_TRUE(panel.CreatePanel(nullptr));
        // Each test starts with the count-down wanted; a test that wants a start without one sets
        // this back to 0 before its click.
        host.page.votingTable.needCountdown = 1;
    }
    void TearDown() override
    {
        // The presenter captures this fixture, so it has to be removed before the fixture is
        // destroyed, or a later box would call into a dead object.
        SetMessageBoxPresenter({});
        RuntimeDirFixture::TearDown();
    }
    // Fills the tool's table by its own reading: the receiver is scripted with the count and the
    // ids, then asked. The commands of that reading are cleared so that a test compares just what
    // its own clicks send.
    void Bind(std::vector<BYTE> ids)
    {
        // The size has to be taken before the next line moves the ids away.
        receiver.countAnswers = {int(ids.size())};
        receiver.table = std::move(ids);
        tool.ReadPenTable();
        receiver.commands.clear();
    }
    // Sends what a button sends its parent: the id in the low word, the notification in the high
    // word. The last argument stands where the control's handle goes and is not zero, as zero
    // would mean a menu.
    void Click(UINT id) { panel.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), WORD(BN_CLICKED)), 1); }
    // Plays the class manager's reply: the code alone identifies it, with no payload and no sender
    // window.
    void Answer111()
    {
        COPYDATASTRUCT data{CVotePanel::kCopyManagerAnswer, 0, nullptr};
        panel.SendMessage(WM_COPYDATA, 0, LPARAM(&data));
    }

    // Members are built in this order and each later one refers to earlier ones: the tool to
    // receiver, clock, timers and host, the panel's host to the tool, the panel to its host.
    // Reordering them would hand out references to objects not yet built.
    RecordingReceiver receiver;
    hid::FakeClock clock;
    ManualTimerHost toolTimers;
    RecordingHost toolHost;
    CVoteTool tool{receiver, clock, toolTimers, toolHost};
    RecordingPanelHost host{tool};
    // Kept apart from toolTimers so that running out the panel's wait for the class manager does
    // not also run the tool's bind poll.
    ManualTimerHost panelTimers;
    CVotePanel panel{BOARDAPP_IMAGE_DIR, host, panelTimers};
    std::vector<std::string> boxes;
    int boxAnswer = IDOK;
};

TEST_F(VotePanelTest, OpensAsTheNamedPanelWithCaptionedButtonsThatFit)
{
    EXPECT_EQ(panel.GetWindowText().toStdString(), "VotePanelDlg");
    const RECT r = panel.GetWindowRect();
    EXPECT_EQ(r.right - r.left, 215) << "the background's size";
    panel.UpdateControls();
    panel.ShowWindow(SW_SHOW);
    // Checks a text with the very font, box and flags it is drawn with, so a caption that grows in
    // a translation or a picture that shrinks is noticed.
    const auto fits = [](const ShownText& t) { return TextFit::Fits(t.text, t.font, t.box, t.flags); };
    for (UINT id : {CVotePanel::IDC_START, CVotePanel::IDC_BIND}) {
        const std::vector<ShownText> texts = panel.Button(id).ShownTexts();
        ASSERT_EQ(texts.size(), 1u) << id;
        EXPECT_FALSE(texts[0].text.isEmpty()) << id;
        EXPECT_TRUE(fits(texts[0])) << texts[0].text.toStdString();
    }
    // The point size is checked along with the fit, because a text squeezed into its box by a tiny
    // font would otherwise pass.
    const std::vector<ShownText> labels = panel.ShownTexts();
    EXPECT_EQ(labels.size(), 7u);
    for (const ShownText& label : labels)
        EXPECT_TRUE(fits(label) && label.font.pointSizeF() >= 10)
            << label.text.toStdString() << " is cut or shrunk";
    EXPECT_GT(panel.Button(CVotePanel::IDC_ANONYMOUS).m_nWidth, 0) << "its picture was found";
    // Without a receiver there is nothing to start or bind with.
    host.receiverPresent = false;
    // Changing the host's flag alone does not reach the buttons; the panel asks the host again in
    // this call.
    panel.UpdateReceiverButtons();
    EXPECT_FALSE(panel.Button(CVotePanel::IDC_START).IsWindowEnabled());
    EXPECT_FALSE(panel.Button(CVotePanel::IDC_BIND).IsWindowEnabled());
}

TEST_F(VotePanelTest, TheSettingButtonsWriteThePageAndTrueOrFalseFixesOneAnswerOfTwo)
{
    // All three start at values the true-or-false button has to overwrite: 1, 1 and 5 become 0, 0
    // and 2.
    host.page.votingTable.hasAnswer = 1;
    host.page.votingTable.singleAnswer = 1;
    host.page.votingTable.choiceCount = 5;
    panel.UpdateControls();
    EXPECT_EQ(panel.m_cbAnswerKind.GetCurSel(), 1);
    // The list's index is the count itself: five choices select entry 5.
    EXPECT_EQ(panel.m_cbChoices.GetCurSel(), 5);
    Click(CVotePanel::IDC_NAMED);
    EXPECT_EQ(host.page.votingTable.showNames, 1);
    Click(CVotePanel::IDC_TRUE_FALSE);
    EXPECT_EQ(host.page.votingTable.hasAnswer, 0);
    EXPECT_EQ(host.page.votingTable.singleAnswer, 0);
    EXPECT_EQ(host.page.votingTable.choiceCount, 2);
    EXPECT_FALSE(panel.m_cbChoices.IsWindowEnabled());
    // The indicator buttons have consecutive ids, and the distance from the first is the style
    // stored: A + 2 stores 2.
    Click(CVotePanel::ID_COUNTDOWN_A + 2);
    EXPECT_EQ(host.page.votingTable.countdownIndicatorType, 2);
    // A page written in the question editor keeps its question type.
    host.page.votingTable.kind = 2;
    // hasAnswer is still 0 from the true-or-false click, and on a page of kind 2 this click must
    // leave it so.
    Click(CVotePanel::IDC_MULTIPLE_CHOICE);
    EXPECT_EQ(host.page.votingTable.hasAnswer, 0);
}

TEST_F(VotePanelTest, BindAsksForTheLowestFreeNumberAndAFullTableSaysSo)
{
    // The gap at 3 tells the lowest free number from the count plus one (4) and from the highest
    // plus one (5).
    Bind({1, 2, 4});
    Click(CVotePanel::IDC_BIND);
    EXPECT_THAT(host.events, ElementsAre("bind 3"));
    EXPECT_EQ(tool.Record(0).alive, 0);
    // The poll reads the table again once the receiver reports the binding finished.
    receiver.bindAfter = 1;
    // Count and ids are scripted together, since reading the table uses both. One poll period
    // later the tool holds four pens, with 3 among them.
    receiver.countAnswers = {4};
    receiver.table = {1, 2, 3, 4};
    toolTimers.Advance(CVoteTool::kBindPollMs);
    EXPECT_EQ(tool.PenCount(), 4);

    // With 1 to 90 all taken there is no number left to offer, so the click has to end in a box
    // and never reach BindPen.
    std::vector<BYTE> all;
    for (int pen = 1; pen <= 90; ++pen)
        all.push_back(BYTE(pen));
    Bind(all);
    // "bind 3" is still recorded from the first half and would fail the check for an empty list
    // below.
    host.events.clear();
    Click(CVotePanel::IDC_BIND);
    EXPECT_THAT(boxes, ElementsAre("Full!"));
    EXPECT_TRUE(host.events.empty());
}

TEST_F(VotePanelTest, WithoutTheClassManagerStartSendsTheVoteAndRunsTheCountDown)
{
    // No window with the class manager's title exists in this test, so the start neither asks nor
    // waits.
    Bind({1, 2, 3});
    host.page.votingTable.hasAnswer = 1;
    host.page.votingTable.choiceCount = 4;
    panel.UpdateControls();
    Click(CVotePanel::IDC_START);
    EXPECT_EQ(host.page.votingTable.kind, 1) << "the page was voted on";
    // Pen n is bit n - 1 of the mask: pens 1, 2 and 3 give 1 + 2 + 4 = 7. The 4 after it is the
    // page's choiceCount.
    EXPECT_THAT(receiver.commands, ElementsAre("group 1 1 mask 7 of 4"));
    // The whole list is compared in order: the floating panels are hidden just around the
    // count-down and are back when the start is done.
    EXPECT_THAT(host.events, ElementsAre("vote mode 1", "panels hidden", "count-down", "panels back"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(panel.Button(CVotePanel::IDC_START).IsWindowEnabled()) << "one start at a time";
    // Shown again after a vote that ended, it can start and close again.
    panel.UpdateControls();
    EXPECT_TRUE(panel.Button(CVotePanel::IDC_START).IsWindowEnabled());
    EXPECT_TRUE(panel.Button(CVotePanel::IDC_CLOSE).IsWindowEnabled());
}

TEST_F(VotePanelTest, TheClassManagerIsAskedToSaveAndTheStartWaitsForItsAnswerOnce)
{
    // The window's title alone makes the panel take the class manager as running. The recorder has
    // to live until the end of the test, as the window goes with it.
    CopyDataRecorder manager(std::nullopt, u"Management System");
    Bind({1, 2});
    panel.UpdateControls();
    Click(CVotePanel::IDC_START);
    ASSERT_EQ(manager.Messages().size(), 1u);
    EXPECT_EQ(manager.Messages()[0].lParam, LPARAM(CVotePanel::kCopyAskManager));
    EXPECT_TRUE(CopyDataFlag(manager.Messages()[0])) << "OK: save your database";
    EXPECT_EQ(panel.WaitState(), StartWait::Waiting);
    EXPECT_TRUE(receiver.commands.empty()) << "nothing sent before the answer";
    Answer111();
    EXPECT_EQ(panel.WaitState(), StartWait::Answered);
    EXPECT_THAT(receiver.commands, ElementsAre("group 1 1 mask 3 of 6"));
    // A second answer and the timer's end start nothing more.
    Answer111();
    // The timer is run to its full length to show that the answer ended the wait; a timer left
    // running would send the group command a second time.
    panelTimers.Advance(CVotePanel::kStartWaitMs);
    EXPECT_EQ(receiver.commands.size(), 1u);
}

TEST_F(VotePanelTest, AClassManagerThatDoesNotAnswerHoldsTheStartTenSeconds)
{
    CopyDataRecorder manager(std::nullopt, u"Management System");
    Bind({1});
    panel.UpdateControls();
    Click(CVotePanel::IDC_START);
    // One millisecond short of the limit nothing may be sent; the single millisecond below then
    // sends it, which pins the limit exactly.
    panelTimers.Advance(CVotePanel::kStartWaitMs - 1);
    EXPECT_TRUE(receiver.commands.empty());
    panelTimers.Advance(1);
    EXPECT_EQ(panel.WaitState(), StartWait::TimedOut);
    EXPECT_THAT(receiver.commands, ElementsAre("group 1 1 mask 1 of 6"));
    // A late answer changes nothing.
    Answer111();
    EXPECT_EQ(receiver.commands.size(), 1u);
}

TEST_F(VotePanelTest, CancelTellsTheClassManagerNotToSaveAndStartsAtOnce)
{
    CopyDataRecorder manager(std::nullopt, u"Management System");
    // Set before the click, because the start raises the box at once and takes its answer from
    // here.
    boxAnswer = IDCANCEL;
    Bind({2});
    host.page.votingTable.needCountdown = 0;
    panel.UpdateControls();
    Click(CVotePanel::IDC_START);
    ASSERT_EQ(manager.Messages().size(), 1u);
    EXPECT_FALSE(CopyDataFlag(manager.Messages()[0]));
    // No answer was played and no timer advanced, so this command went out within the click. Pen 2
    // alone gives mask 2.
    EXPECT_THAT(receiver.commands, ElementsAre("group 1 1 mask 2 of 6"));
    EXPECT_THAT(host.events, ElementsAre("vote mode 1")) << "no count-down on this page";
}

TEST_F(VotePanelTest, StartWithoutAPageSaysSoAndLeavesVotingMode)
{
    host.hasPage = false;
    Click(CVotePanel::IDC_START);
    EXPECT_THAT(boxes, ElementsAre("Canvas is NULL! "));
    // Voting mode is entered first and only then is the page found missing, so the panel has to
    // take the mode back; otherwise the program would stay in voting mode without a page.
    EXPECT_THAT(host.events, ElementsAre("vote mode 1", "vote mode 0"));
    EXPECT_TRUE(receiver.commands.empty());
}

TEST_F(VotePanelTest, ThePenGridScrollsOnlyWithMoreThanThirtyPens)
{
    std::vector<BYTE> pens;
    for (int pen = 1; pen <= 30; ++pen)
        pens.push_back(BYTE(pen));
    Bind(pens);
    panel.UpdateControls();
    EXPECT_FALSE(panel.m_scrollBar.IsWindowVisible());
    // One pen past thirty gives the bar the positions 0 and 1, the smallest range in which both
    // ends can be tried.
    pens.push_back(31);
    Bind(pens);
    panel.UpdateControls();
    panel.ShowWindow(SW_SHOW);
    EXPECT_TRUE(panel.m_scrollBar.IsWindowVisible());
    // The high word carries the wheel's turn as a signed number; -120 is one notch towards the
    // user and moves the grid down by one.
    panel.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0);
    EXPECT_EQ(panel.ScrollPosition(), 1);
    panel.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0);
    EXPECT_EQ(panel.ScrollPosition(), 1) << "the range ends at 1";
    panel.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0);
    EXPECT_EQ(panel.ScrollPosition(), 0);
}

TEST_F(VotePanelTest, TheCountDownBeepsEachSecondAndClosesAfterFiveEvenWithoutAPage)
{
    int beeps = 0;
    // The page is null on purpose, and the sound is replaced by a counter. The counter is declared
    // first so that it outlives the window that refers to it.
    CVoteCountDown countDown(BOARDAPP_IMAGE_DIR, nullptr, [&beeps] { ++beeps; });
    ASSERT_TRUE(countDown.Create(nullptr));
    EXPECT_EQ(beeps, 1);
    // Creating the window beeped once; this loop ticks kSeconds - 1 times more, four beeps, which
    // makes five in all with the window still open.
    for (int second = 1; second < CVoteCountDown::kSeconds; ++second)
        countDown.Tick();
    EXPECT_EQ(beeps, 5);
    EXPECT_TRUE(countDown.IsWindowVisible());
    // The fifth tick takes the seconds to 0, closes with IDOK and makes no sound, so the beeps
    // stay at five.
    countDown.Tick();
    EXPECT_EQ(countDown.SecondsLeft(), 0);
    EXPECT_FALSE(countDown.IsWindowVisible());
    EXPECT_EQ(countDown.GetResult(), IDOK);
    EXPECT_EQ(beeps, 5);
}

} // namespace
