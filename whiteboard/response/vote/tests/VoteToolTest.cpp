// The voting engine with a recording receiver, a manual timer host and the receiver's fake
// clock.
#include "platform/hid/FakeClock.h"
#include "whiteboard/response/receiver/PenReport.h"
#include "whiteboard/response/vote/CVoteTool.h"
#include "whiteboard/response/vote/VoteReceiver.h"
#include "whiteboard/response/vote/VoteToolHost.h"
#include "whiteboard/response/vote/tests/VoteFakes.h"

#include <gmock/gmock.h>
#include <map>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using votefakes::ManualTimerHost;
using votefakes::RecordingHost;
using votefakes::RecordingReceiver;

class VoteToolTest : public ::testing::Test {
protected:
    void Bind(std::vector<BYTE> ids)
    {
        receiver_.countAnswers = {int(ids.size())};
        receiver_.table = std::move(ids);
        tool_.ReadPenTable();
        // Drops anything the table read caused, so a test sees only the commands of its own run;
        // countReads and reads keep counting.
        receiver_.commands.clear();
    }
    // A run of the control from the first group with four choices.
    void StartRun(BYTE control)
    {
        tool_.m_nCursor = 1;
        tool_.m_choices = 4;
        tool_.StartGroupVoting(control);
    }
    void Tick() { tool_.OnGroupVotingTick(); }
    void Report(ReceiverEventKind kind, BYTE pen, BYTE mode = 0, BYTE number = 0)
    {
        PenReport report;
        report.kind = kind;
        report.pen = pen;
        report.votingMode = mode;
        report.votingNumber = number;
        tool_.OnReceiverReport(report);
    }
    void Status(BYTE pen, BYTE battery, BYTE status = 0)
    {
        PenReport report;
        report.kind = ReceiverEventKind::PenStatus;
        report.pen = pen;
        report.penStatus = status;
        report.lParam = PackPenStatus(battery, pen);
        tool_.OnReceiverReport(report);
    }
    // Only for a bound id: for an absent one FindPenIndex gives PenCount(), a record past the last
    // pen.
    const PenRecord& Pen(int id) { return tool_.Record(tool_.FindPenIndex(id)); }
    std::vector<int> Order()
    {
        std::vector<int> ids;
        for (const PenRecord& r : tool_.AnswerOrder())
            ids.push_back(r.penId);
        return ids;
    }

    RecordingReceiver receiver_;
    hid::FakeClock clock_;
    ManualTimerHost timers_;
    RecordingHost host_;
    // Declared last because it holds references to the four above: it is built after them and
    // destroyed first.
    CVoteTool tool_{receiver_, clock_, timers_, host_};
};

TEST_F(VoteToolTest, ThePenTableIsReadFourAtATimeAndAZeroByteIsSkipped)
{
    // 0 and -1 are both refused and the third answer starts the reads. Six bytes take two reads,
    // from 0 and from 4; the zero in the first leaves 3, 5, 9, then 12, 14, so five entries remain
    // of the six announced.
    receiver_.countAnswers = {0, -1, 6};
    receiver_.table = {3, 0, 5, 9, 12, 14};
    tool_.ReadPenTable();
    EXPECT_EQ(receiver_.countReads, 3) << "until a count above 0";
    EXPECT_THAT(receiver_.reads, ElementsAre(0, 4));
    EXPECT_THAT(clock_.Sleeps(), ElementsAre(200u, 200u)) << "200 ms before each read";
    EXPECT_EQ(tool_.EntryCount(), 5);
    ASSERT_EQ(tool_.PenCount(), 5);
    std::vector<int> ids;
    for (int k = 0; k < tool_.PenCount(); ++k)
        ids.push_back(tool_.Record(k).penId);
    EXPECT_THAT(ids, ElementsAre(3, 5, 9, 12, 14));
    EXPECT_EQ(Pen(5).link, CVoteTool::kBound);
    EXPECT_EQ(Pen(3).name, QStringLiteral("Lee Ann;"));
    EXPECT_EQ(Pen(3).nameKnown, 1);
    EXPECT_EQ(Pen(5).name, QString()) << "no student: no name";
    EXPECT_EQ(tool_.FindPenIndex(7), tool_.PenCount());
}

TEST_F(VoteToolTest, AnEmptyTableAfterSixTriesClearsThePens)
{
    Bind({1, 2, 3});
    // The setup's own read counted too; from zero, the six below are this read's alone.
    receiver_.countReads = 0;
    receiver_.countAnswers = {0};
    tool_.ReadPenTable();
    EXPECT_EQ(receiver_.countReads, 6);
    EXPECT_EQ(tool_.PenCount(), 0);
    EXPECT_EQ(tool_.Record(0).penId, 0);
}

TEST_F(VoteToolTest, ATableReadThatGivesNothingEndsAndForeignIdsAreLeftOut)
{
    // Six are announced but three exist: the first read gives 4, 200, 6 and the next, from 3,
    // gives none, which must end the loop. 200 is above kMaxPenId (90) and gets no record.
    receiver_.countAnswers = {6};
    receiver_.table = {4, 200, 6};
    tool_.ReadPenTable();
    EXPECT_THAT(receiver_.reads, ElementsAre(0, 3)) << "the second read gives nothing";
    ASSERT_EQ(tool_.PenCount(), 2);
    EXPECT_EQ(tool_.Record(1).penId, 6);
}

TEST_F(VoteToolTest, SilentPensAreAskedGroupByGroupAndTheRunEndsAfterTheLastGroup)
{
    Bind({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    StartRun(CVoteTool::kSingleAnswer);
    EXPECT_TRUE(tool_.GroupVotingBusy());
    // Each silent group takes two ticks, one to send again and one to move on, so three groups
    // take six and the sixth ends the run. Pens 13 and 14 are bits 0 and 1 of group 3, mask 3.
    for (int i = 0; i < 6; ++i)
        Tick();
    EXPECT_THAT(receiver_.commands,
        ElementsAre("group 1 1 mask 63 of 4", "group 1 1 mask 63 of 4", "group 1 2 mask 63 of 4",
            "group 1 2 mask 63 of 4", "group 1 3 mask 3 of 4", "group 1 3 mask 3 of 4"));
    EXPECT_THAT(host_.events, ElementsAre("start finished"));
    EXPECT_FALSE(tool_.GroupVotingBusy());
    EXPECT_FALSE(host_.groupTimer);
}

TEST_F(VoteToolTest, AGroupThatConfirmedBeforeItsFirstTickMovesOnWithoutAResend)
{
    Bind({1, 2, 3, 8});
    StartRun(CVoteTool::kMultipleAnswer);
    // A report whose mode equals the running control is the pen's confirmation. With all of mask 7
    // confirmed, the first tick goes straight to group 2, where pen 8 is bit (8 - 1) mod 6 = 1,
    // mask 2; it stays silent and is asked twice.
    for (BYTE pen : {1, 2, 3})
        Report(ReceiverEventKind::VotingAnswer, pen, CVoteTool::kMultipleAnswer);
    EXPECT_EQ(Pen(2).flags & 0x10, 0x10);
    Tick();
    Tick();
    Tick();
    EXPECT_THAT(receiver_.commands,
        ElementsAre("group 2 1 mask 7 of 4", "group 2 2 mask 2 of 4", "group 2 2 mask 2 of 4"));
    EXPECT_THAT(host_.events, ElementsAre("start finished"));
}

TEST_F(VoteToolTest, GroupsWithoutPensAreSkippedAndAStopKeepsTheAnswers)
{
    Bind({2, 13});
    StartRun(CVoteTool::kSingleAnswer);
    Tick();
    Tick();
    EXPECT_THAT(receiver_.commands,
        ElementsAre("group 1 1 mask 2 of 4", "group 1 1 mask 2 of 4", "group 1 3 mask 1 of 4"));
    Tick();
    Tick();
    // The start run has ended, yet the vote is open and takes the answer: 8 is 1 << 3, choice 3.
    Report(ReceiverEventKind::VotingAnswer, 13, 7, 8);
    receiver_.commands.clear();
    StartRun(CVoteTool::kStop);
    Tick();
    Tick();
    Tick();
    Tick();
    EXPECT_THAT(receiver_.commands,
        ElementsAre("group 3 1 mask 2 of 4", "group 3 1 mask 2 of 4", "group 3 3 mask 1 of 4",
            "group 3 3 mask 1 of 4"));
    EXPECT_THAT(host_.events, ElementsAre("start finished", "stop finished"));
    EXPECT_EQ(Pen(13).answer, 8);
    EXPECT_EQ(tool_.Control(), CVoteTool::kIdle);

    // No pens: the run finishes at once.
    Bind({});
    host_.events.clear();
    StartRun(CVoteTool::kSingleAnswer);
    EXPECT_THAT(receiver_.commands, IsEmpty());
    EXPECT_THAT(host_.events, ElementsAre("start finished"));
}

TEST_F(VoteToolTest, AnswersAreStrippedToTheQuestionsChoicesAndKeptInAnswerOrder)
{
    Bind({1, 2, 3, 4});
    StartRun(CVoteTool::kSingleAnswer);
    struct Step {
        BYTE pen, number;
        BYTE stored;
        int answered;
        std::vector<int> order;
    };
    // The steps build on each other. Choice k is 1 << k, so four choices leave the bits 2, 4, 8
    // and 16 (30 together): 64 becomes 0, and 16 | 64 = 80 becomes 16.
    const Step steps[] = {
        {1, 4, 4, 1, {1}}, {2, 8, 8, 2, {1, 2}},
        {1, 8, 8, 2, {2, 1}}, // a changed answer moves the pen to the end
        {2, 8, 8, 2, {2, 1}}, // the same answer again changes nothing
        {2, 64, 0, 1, {1}}, // choice 6 of a four-choice question: withdrawn
        {1, 0, 0, 0, {}}, {3, 16 | 64, 16, 1, {3}}, // choice 4 kept, choice 6 stripped
    };
    for (const Step& s : steps) {
        Report(ReceiverEventKind::VotingAnswer, s.pen, 7, s.number);
        EXPECT_EQ(Pen(s.pen).answer, s.stored) << int(s.pen) << " " << int(s.number);
        EXPECT_EQ(tool_.Answered(), s.answered) << int(s.pen) << " " << int(s.number);
        EXPECT_EQ(Order(), s.order) << int(s.pen) << " " << int(s.number);
    }
    EXPECT_EQ(tool_.AnswerOrder().front().answer, 16) << "the copy holds the answer";
    EXPECT_EQ(host_.progress, 1) << "1 of 4 answered";

    // The limit follows the vote page during the run: m_choices is still 4, but with three choices
    // on the page 16 | 4 loses its 16.
    host_.multiple = true;
    host_.choices = 3;
    Report(ReceiverEventKind::VotingAnswer, 4, 7, 16 | 4);
    EXPECT_EQ(Pen(4).answer, 4) << "choice 4 of a three-choice question goes";
    Report(ReceiverEventKind::VotingAnswer, 4, 7, 2 | 8);
    EXPECT_EQ(Pen(4).answer, 10) << "several choices of a multiple-answer question stay";
    // Outside a vote nothing is recorded.
    StartRun(CVoteTool::kStop);
    // The stop run has only begun, with no tick yet, and already closes the vote.
    Report(ReceiverEventKind::VotingAnswer, 4, 7, 2);
    EXPECT_EQ(Pen(4).answer, 10);
}

TEST_F(VoteToolTest, EachPensWatchdogsAreItsOwn)
{
    // Time runs from pen 1's report at 0 s, its watchdog due at 12 s. The table set at 1 s makes
    // it bound again without stopping that watchdog. Pen 11 reports at 5 s. A bound pen's watchdog
    // starts a second one, while a reporting pen's marks it lost, so the two pens fare differently
    // at 12 s and 17 s.
    Bind({1, 11});
    // Pen 1 reports, then the table is read again: bound once more.
    Status(1, 2);
    timers_.Advance(1000);
    tool_.SetPenTable([] {
        PenTable table;
        table.entryCount = 2;
        table.ids[0] = 1;
        table.ids[1] = 11;
        return table;
    }());
    timers_.Advance(4000);
    Status(11, 3); // its watchdog due at 17 s
    timers_.Advance(7000); // 12 s: pen 1's first watchdog starts its second one
    EXPECT_EQ(Pen(1).link, CVoteTool::kBound);
    timers_.Advance(5500); // 17.5 s
    EXPECT_EQ(Pen(11).link, CVoteTool::kLost) << "not replaced by pen 1's second watchdog";
    EXPECT_EQ(Pen(11).alive, 0);
    EXPECT_EQ(Pen(11).battery, 3);
    timers_.Advance(10000);
    EXPECT_EQ(Pen(1).link, CVoteTool::kBound) << "a bound pen that never reported again stays bound";
    EXPECT_EQ(timers_.Count(), 0u);
}

TEST_F(VoteToolTest, AStatusReportKeepsAValidBatteryAndAsksAPenMissedByTheGroups)
{
    Bind({5});
    // 0 and 4 lie outside 1 to 3 and leave the last good level, 2, in place; the report still
    // counts as a sign of life.
    for (const auto& [battery, kept] : {std::pair{2, 2}, std::pair{0, 2}, std::pair{4, 2}, std::pair{1, 1}}) {
        Status(5, BYTE(battery));
        EXPECT_EQ(Pen(5).battery, kept) << battery;
        EXPECT_EQ(Pen(5).link, CVoteTool::kReporting);
    }
    EXPECT_THAT(receiver_.commands, IsEmpty());
    StartRun(CVoteTool::kSingleAnswer);
    host_.statusPanel = true;
    // Removes the group's command, so that only the one sent to the pen alone is left to compare.
    receiver_.commands.clear();
    Status(5, 2);
    Status(5, 2);
    EXPECT_THAT(receiver_.commands, ElementsAre("pen 5 1 of 4")) << "once";
    Status(7, 2); // not bound: nothing
    EXPECT_THAT(receiver_.commands, ElementsAre("pen 5 1 of 4"));
}

TEST_F(VoteToolTest, TheBindPollReadsThePensOnceBindingFinishedOrGivesUpAfterTenPolls)
{
    Bind({1});
    // Polls come at 3, 6 and 9 s; the third finds the binding finished and must end the poll,
    // though 15 s leave room for five.
    receiver_.bindAfter = 3;
    receiver_.countAnswers = {2};
    receiver_.table = {1, 2};
    tool_.StartBindPoll();
    timers_.Advance(3000 * 5);
    EXPECT_EQ(receiver_.queries, 3);
    EXPECT_EQ(tool_.PenCount(), 2);
    EXPECT_THAT(host_.events, ElementsAre("pen table changed"));
    EXPECT_EQ(clock_.Sleeps().front(), 200u) << "200 ms before the table is read";

    receiver_.queries = 0;
    receiver_.bindAfter = 1000;
    tool_.StartBindPoll();
    // Time for twenty polls, so the limit of ten is what stops them.
    timers_.Advance(3000 * 20);
    EXPECT_EQ(receiver_.queries, 10);
}

TEST_F(VoteToolTest, WithoutAGroupTimerTheRunEndsOnceWithItsMessage)
{
    Bind({1, 2});
    host_.timerFails = true;
    // The first group's command goes out only once over the ten failed tries to start the timer.
    StartRun(CVoteTool::kSingleAnswer);
    EXPECT_EQ(host_.timerStarts, CVoteTool::kGroupTimerAttempts);
    EXPECT_THAT(host_.events, ElementsAre("timer error 0"));
    EXPECT_FALSE(tool_.GroupVotingBusy());
    Tick();
    EXPECT_THAT(receiver_.commands, ElementsAre("group 1 1 mask 3 of 4")) << "a late tick changes nothing";
}

TEST_F(VoteToolTest, TailButtonsSwitchTheTeachersOrTheStudentsTool)
{
    // Pen 0 is the teacher's. No table was read, so a tail button works for a pen without a
    // record; the echo of pen 4 causes no event.
    Report(ReceiverEventKind::TailButton, 0);
    Report(ReceiverEventKind::TailButton, 4);
    Report(ReceiverEventKind::PenEcho, 4);
    EXPECT_THAT(host_.events, ElementsAre("teacher tail", "student tail 4"));
}

} // namespace
