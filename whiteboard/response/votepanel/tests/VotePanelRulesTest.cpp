// The vote start panel's rules: the control and choices a page votes with, the pen grid and its
// scroll range, the number a new binding gets, the handshake's wait states and the count-down
// picture of each second and style.
#include "whiteboard/response/votepanel/VotePanelRules.h"

#include "canvas/document/VotingTable.h"
#include "whiteboard/response/votepanel/CVoteCountDown.h"

#include <gtest/gtest.h>

namespace {

TEST(VotePanelRulesTest, APageVotesWithItsAnswerKindAndChoicesAndTrueOrFalseAlwaysWithOneOfTwo)
{
    struct Case {
        int choiceQuestion, multipleAnswer, choiceCount;
        int control, choices;
    };
    // The columns are hasAnswer, singleAnswer and choiceCount, then the expected control and
    // choices. The row 0, 1, 6 would come out as 2 and 6 if VoteStartOf did not test hasAnswer
    // first.
    const Case cases[] = {
        {1, 0, 4, 1, 4},
        {1, 1, 5, 2, 5},
        {1, 1, 6, 2, 6},
        // True or false: whatever the combos left in the page.
        {0, 1, 6, 1, 2},
        {0, 0, 4, 1, 2},
    };
    for (const Case& c : cases) {
        VotingTable page;
        page.hasAnswer = c.choiceQuestion;
        page.singleAnswer = c.multipleAnswer;
        page.choiceCount = static_cast<signed char>(c.choiceCount);
        const VoteStart start = VoteStartOf(page);
        // The inputs are streamed so that a failure names its row: 116 is a choice question with
        // several answers and six choices.
        EXPECT_EQ(start.control, c.control) << c.choiceQuestion << c.multipleAnswer << c.choiceCount;
        EXPECT_EQ(start.choices, c.choices) << c.choiceQuestion << c.multipleAnswer << c.choiceCount;
    }
}

TEST(VotePanelRulesTest, PenCellsFillFiveColumnsAndScrollByRowsOnlyBeyondThirtyPens)
{
    EXPECT_EQ(PenGrid::CellOrigin(0, 0).x, 20);
    EXPECT_EQ(PenGrid::CellOrigin(0, 0).y, 38);
    // Index 4 is the last column, 4 * 35 + 20 = 160; index 5 wraps to the next row, at 34 + 38 =
    // 72.
    EXPECT_EQ(PenGrid::CellOrigin(4, 0).x, 160);
    EXPECT_EQ(PenGrid::CellOrigin(5, 0).x, 20);
    EXPECT_EQ(PenGrid::CellOrigin(5, 0).y, 72);
    // One row scrolled: the sixth pen stands where the first did.
    EXPECT_EQ(PenGrid::CellOrigin(5, 1).y, 38);
    // Index 7 lies away from the first row and column, so the size is checked where the origin has
    // moved on both axes.
    const RECT cell = PenGrid::CellRect(7, 0);
    EXPECT_EQ(cell.right - cell.left, 35);
    EXPECT_EQ(cell.bottom - cell.top, 34);

    struct Case {
        int pens;
        bool scrolls;
        int max;
    };
    // The counts sit around the steps of the integer division: 31 gives 1 / 5 + 1 = 1, 35 gives 5
    // / 5 + 1 = 2 and 90 gives 60 / 5 + 1 = 13.
    for (const Case c : {Case{0, false, 0}, Case{30, false, 0}, Case{31, true, 1}, Case{35, true, 2},
             Case{36, true, 2}, Case{90, true, 13}}) {
        EXPECT_EQ(PenGrid::Scrolls(c.pens), c.scrolls) << c.pens;
        EXPECT_EQ(PenGrid::ScrollMax(c.pens), c.max) << c.pens;
    }
    // 31 pens allow positions 0 to 1, so 5 and -1 land on the two ends; 20 pens do not scroll,
    // which leaves 0 alone.
    EXPECT_EQ(PenGrid::ClampScroll(5, 31), 1);
    EXPECT_EQ(PenGrid::ClampScroll(-1, 31), 0);
    EXPECT_EQ(PenGrid::ClampScroll(3, 20), 0);
}

TEST(VotePanelRulesTest, ANewPenGetsTheLowestFreeNumberAndNoneWhenAllNinetyAreTaken)
{
    EXPECT_EQ(LowestFreePen({}), 1);
    EXPECT_EQ(LowestFreePen({1, 2, 4}), 3);
    // The list need not be sorted, since each number is searched for in the whole of it.
    EXPECT_EQ(LowestFreePen({2, 1}), 3);
    std::vector<BYTE> all;
    for (int pen = 1; pen <= 90; ++pen)
        all.push_back(BYTE(pen));
    EXPECT_EQ(LowestFreePen(all), 0);
    // Pen numbers start at 1, so element 44 is pen 45, which becomes the one gap.
    all.erase(all.begin() + 44);
    EXPECT_EQ(LowestFreePen(all), 45);
}

TEST(VotePanelRulesTest, OnlyAStartStillWaitingGoesOnAndOnlyOnce)
{
    struct Case {
        StartWait before;
        bool answer; // the class manager's 111, else the 10 s timer
        StartWait after;
        bool proceed;
    };
    // The rows that start in Waiting are the two that proceed; the others must hand their state
    // back unchanged, which is what stops a second start.
    const Case cases[] = {
        {StartWait::Waiting, true, StartWait::Answered, true},
        {StartWait::Waiting, false, StartWait::TimedOut, true},
        // A late answer after the timeout, a second answer, an answer nobody asked for.
        {StartWait::TimedOut, true, StartWait::TimedOut, false},
        {StartWait::Answered, true, StartWait::Answered, false},
        {StartWait::None, true, StartWait::None, false},
        {StartWait::Answered, false, StartWait::Answered, false},
    };
    for (const Case& c : cases) {
        // The functions keep no state, so each row can begin in its own without replaying the
        // events before it.
        const StartWaitStep step = c.answer ? OnManagerAnswer(c.before) : OnWaitTimeout(c.before);
        EXPECT_EQ(step.state, c.after) << int(c.before) << c.answer;
        EXPECT_EQ(step.proceed, c.proceed) << int(c.before) << c.answer;
    }
}

TEST(VotePanelRulesTest, TheCountDownPictureFollowsTheSecondsLeftExceptStyleCWhichKeepsOne)
{
    struct Case {
        int seconds, style;
        const char* picture;
    };
    // For styles 0, 1 and 3 the picture number is 5 minus the seconds left, so 2 seconds give 3,
    // and it stays at 4 when no seconds are left. Style 7 takes the D pictures, as style 3 does.
    const Case cases[] = {
        {5, 0, "Voting-StatusCountdownA-0.png"},
        {4, 0, "Voting-StatusCountdownA-1.png"},
        {2, 1, "Voting-StatusCountdownB-3.png"},
        {1, 1, "Voting-StatusCountdownB-4.png"},
        {0, 0, "Voting-StatusCountdownA-4.png"},
        {5, 2, "Voting-StatusCountdownC-0.png"},
        {1, 2, "Voting-StatusCountdownC-0.png"},
        {3, 3, "Voting-StatusCountdownD-2.png"},
        {5, 7, "Voting-StatusCountdownD-0.png"},
    };
    // The name is turned into a std::string so that it is compared with the literal by its text.
    for (const Case& c : cases)
        EXPECT_EQ(CVoteCountDown::PictureName(c.seconds, c.style).toStdString(), c.picture)
            << c.seconds << " " << c.style;
    EXPECT_TRUE(CVoteCountDown::DrawsDigit(0));
    EXPECT_TRUE(CVoteCountDown::DrawsDigit(2));
    EXPECT_FALSE(CVoteCountDown::DrawsDigit(3));
}

} // namespace
