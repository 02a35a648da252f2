// The vote status panel: its rules (indicator picture, answer text, the question row of each
// kind of vote, the date stamp) and Stop and End offscreen over a real engine and a class
// database of the test's own.
#include "canvas/document/Canvas.h"
#include "canvas/document/VotingTable.h"
#include "classdb/AnswerRecord.h"
#include "classdb/ClassFolderRecord.h"
#include "classdb/DAOAnswerInfoBase.h"
#include "classdb/DAOClassFolderInfoBase.h"
#include "classdb/DAOQuizInfoBase.h"
#include "classdb/FactoryClassResource.h"
#include "classdb/QuizRecord.h"
#include "platform/hid/FakeClock.h"
#include "platform/ui/MessageBox.h"
#include "whiteboard/response/database/CManagementDB.h"
#include "whiteboard/response/vote/CVoteTool.h"
#include "whiteboard/response/vote/tests/VoteFakes.h"
#include "whiteboard/response/votepanel/CVoteResultPanel.h"
#include "whiteboard/response/votepanel/CVoteStatusPanel.h"
#include "whiteboard/response/votepanel/VoteResultHost.h"
#include "whiteboard/response/votepanel/VoteStatusHost.h"
#include "whiteboard/response/votepanel/VoteStatusRules.h"

#include <QDir>
#include <QTemporaryDir>
#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using votefakes::ManualTimerHost;
using votefakes::RecordingHost;
using votefakes::RecordingReceiver;

TEST(VoteStatusRulesTest, TheIndicatorPictureIsLevelTimesFourPlusStyle)
{
    struct Case {
        int level, style, entry;
        const char* picture;
    };
    // The last case has a style past the end: 9 is taken as 3, so the entry is 2 * 4 + 3 = 11.
    for (const Case c :
        {Case{0, 0, 0, "Voting-Status IndicatorA-0.png"}, Case{1, 2, 6, "Voting-Status IndicatorC-1.png"},
            Case{4, 3, 19, "Voting-Status IndicatorD-4.png"},
            Case{2, 9, 11, "Voting-Status IndicatorD-2.png"}}) {
        EXPECT_EQ(IndicatorEntry(c.level, c.style), c.entry) << c.level << c.style;
        // The name undoes the formula: entry 6 is style 6 % 4 = 2, the letter C, and level 6 / 4 =
        // 1.
        EXPECT_EQ(IndicatorPictureName(c.entry).toStdString(), c.picture);
    }
    // A level outside 0 to 4 has no picture and gives -1, unlike a style, which is held at the
    // last one.
    EXPECT_EQ(IndicatorEntry(5, 0), -1);
    EXPECT_EQ(IndicatorEntry(-1, 0), -1);
}

TEST(VoteStatusRulesTest, AnAnswerIsItsChoicesLabelsEachWithABlank)
{
    struct Case {
        BYTE bits;
        bool letters;
        const char* text;
    };
    // Choice n is bit n, counted from 1: 2 | 8 sets bits 1 and 3, which reads "A C " with letters
    // and "1 3 " with digits. 64 is bit 6, the last choice.
    for (const Case c : {Case{0, true, ""}, Case{2 | 8, true, "A C "}, Case{2 | 8, false, "1 3 "},
             Case{64, false, "6 "}, Case{1, true, ""} /* bit 0 is no choice */}) {
        EXPECT_EQ(AnswerText(c.bits, c.letters).toStdString(), c.text) << int(c.bits);
    }
}

TEST(VoteStatusRulesTest, TheQuestionRowCarriesTheEditorsQuestionOnlyAndCutsTheLabelsInItsCopy)
{
    VotingTable page;
    // Kind 2 is a page written in the question editor; the second half turns the same page into
    // kind 1 and leaves its texts in place.
    page.kind = 2;
    page.choiceNumberType = 1;
    page.singleAnswer = 1;
    page.points = 5;
    page.question = QStringLiteral("Capital?");
    page.choiceCount = 3;
    page.answers[0] = QStringLiteral("A.Rome");
    page.answers[1] = QStringLiteral("B.Paris");
    page.answers[2] = QStringLiteral("Oslo");
    page.correctAnswers[1] = 1;
    page.correctAnswers[2] = 1;
    const QuizRecord row = QuizRowOf(page, QStringLiteral("20261219093000"), QStringLiteral("/p/x.jpg"));
    EXPECT_EQ(row.GetDate().toStdString(), "20261219093000");
    EXPECT_EQ(row.GetAnswerTitleType(), 1);
    EXPECT_EQ(row.GetAnswerType(), 1);
    EXPECT_EQ(row.GetPoint(), 5);
    EXPECT_EQ(row.GetThumbnail().toStdString(), "/p/x.jpg");
    EXPECT_EQ(row.GetQuestion().toStdString(), "Capital?");
    // A leading label such as "A." is cut off, a text without one stays whole, and the list is
    // filled up to six with empty texts.
    EXPECT_THAT(row.GetAnswerList(), ElementsAre("Rome", "Paris", "Oslo", "", "", ""));
    // The flags are counted from 0, so 1 and 2 become B and C, each with its blank as in a pen's
    // answer.
    EXPECT_EQ(row.GetCorrectAnswer().toStdString(), "B C ");
    EXPECT_EQ(page.answers[0].toStdString(), "A.Rome") << "the page keeps its text";

    // A vote started without the question editor names no question and no choices.
    page.kind = 1;
    // Question, three choices and two right answers are still on the page, so the empty fields
    // below show that the kind decides and not the page's content.
    page.choiceNumberType = 0;
    const QuizRecord plain = QuizRowOf(page, QStringLiteral("20261219093001"), QString());
    EXPECT_EQ(plain.GetAnswerTitleType(), 0);
    EXPECT_TRUE(plain.GetQuestion().isEmpty());
    EXPECT_EQ(plain.GetAnswerCount(), 0);
    EXPECT_TRUE(plain.GetCorrectAnswer().isEmpty());
}

// The stamp names the picture and dates the rows of a vote, so two stops must not share one.
TEST(VoteStatusRulesTest, TheStampIsFourteenDigitsAndTwoStopsInOneSecondGetTwo)
{
    const QDateTime at(QDate(2026, 12, 19), QTime(9, 5, 7));
    EXPECT_EQ(DateStamp(at).toStdString(), "20261219090507");
    EXPECT_EQ(NextDateStamp(at, QString()).toStdString(), "20261219090507");
    EXPECT_EQ(NextDateStamp(at, QStringLiteral("20261219090507")).toStdString(), "20261219090508");
    // The last stamp is already a second ahead of the clock. Counting on from the last stamp gives
    // 09; counting from the clock would give 08 again.
    EXPECT_EQ(NextDateStamp(at, QStringLiteral("20261219090508")).toStdString(), "20261219090509");
    // Once the clock has passed the last stamp, its own time is used: 09:05:07 plus 60 seconds is
    // 09:06:07.
    EXPECT_EQ(
        NextDateStamp(at.addSecs(60), QStringLiteral("20261219090508")).toStdString(), "20261219090607");
}

// Stands in for the program around the status panel. It refers to the test's tool and class
// database without owning them, so both have to outlive it.
class RecordingStatusHost : public VoteStatusHost {
public:
    RecordingStatusHost(CVoteTool& tool, CManagementDB& classes, QString folder)
        : tool_(tool)
        , classes_(classes)
        , folder_(std::move(folder))
    {
    }
    Canvas* VotePage() override { return votePage; }
    // Clears the pointer alone; the page and its result stay for the test to look at.
    void ForgetVotePage() override { votePage = nullptr; }
    CVoteTool& VoteTool() override { return tool_; }
    CManagementDB* Classes() override { return &classes_; }
    // Writes no file: it notes the path and answers encoderFound, so setting that to false plays a
    // picture that could not be saved.
    bool SavePagePicture(Canvas&, const QString& path) override
    {
        pictures.push_back(path.toStdString());
        return encoderFound;
    }
    QString PictureFolder() override { return folder_; }

    Canvas page{nullptr, nullptr, L""};
    // Starts on the host's own page, so each test begins with a vote page in place.
    Canvas* votePage = &page;
    bool encoderFound = true;
    std::vector<std::string> pictures;

private:
    CVoteTool& tool_;
    CManagementDB& classes_;
    QString folder_;
};

// Each test begins in the middle of a vote: three pens in the table, four choices, pens 1 and 3
// answered in that order and pen 2 silent. The class database is a real one in a temporary folder.
class VoteStatusPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(documents.isValid());
        ASSERT_EQ(classes.OpenCurrent(), CManagementDB::OpenResult::Opened);
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT) {
            boxes.push_back(text.toStdString());
            return IDOK;
        });
        ASSERT_TRUE(panel.CreatePanel(nullptr));
        // Holds the time still, so that the stamp, the picture's name and the dates of the rows
        // are all 20261219093000.
        panel.m_pfnNow = [] { return QDateTime(QDate(2026, 12, 19), QTime(9, 30, 0)); };
        receiver.countAnswers = {3};
        receiver.table = {1, 2, 3};
        tool.ReadPenTable();
        toolHost.choices = 4;
        tool.m_nCursor = 1;
        tool.m_choices = 4;
        // The vote has to run before the answers below are reported, and the panel opens its
        // status after them, so it must pick up answers already given.
        tool.StartGroupVoting(CVoteTool::kSingleAnswer);
        Answer(1, 8);
        Answer(3, 4);
        // Drops the commands of the table reading and the start, leaving what Stop or End sends as
        // the first entry.
        receiver.commands.clear();
        panel.StartStatus();
        panel.ShowWindow(SW_SHOW);
    }
    void TearDown() override { SetMessageBoxPresenter({}); }
    // Reports an answer the way the receiver does. number is a set of bits, not a choice's number:
    // 8 is bit 3, the third choice, and 4 is bit 2, the second.
    void Answer(BYTE pen, BYTE number)
    {
        PenReport report;
        report.kind = ReceiverEventKind::VotingAnswer;
        report.pen = pen;
        report.votingMode = 7;
        report.votingNumber = number;
        tool.OnReceiverReport(report);
    }
    // Counts the stored questions through a new reader each time; a reader or a result that is not
    // there counts as 0 rows.
    size_t QuizRows()
    {
        const auto reader = classes.CreateQuizReader();
        const auto* rows = reader ? reader->SelectAll() : nullptr;
        return rows ? rows->size() : 0;
    }

    // Declared first and so destroyed last: the class database in this folder is gone before the
    // folder is removed.
    QTemporaryDir documents;
    CManagementDB classes{documents.path().toStdString()};
    RecordingReceiver receiver;
    hid::FakeClock clock;
    ManualTimerHost toolTimers;
    RecordingHost toolHost;
    CVoteTool tool{receiver, clock, toolTimers, toolHost};
    RecordingStatusHost host{tool, classes, documents.path() + QStringLiteral("/Management/VoteQuizImage")};
    CVoteStatusPanel panel{BOARDAPP_IMAGE_DIR, host};
    std::vector<std::string> boxes;
};

TEST_F(VoteStatusPanelTest, TheCounterShowsTheAnsweredPensOfTheTableAndFitsItsBox)
{
    // Answered pens over pens in the table, each padded to two places so that the text keeps its
    // width.
    EXPECT_EQ(panel.CounterText().toStdString(), " 2/ 3");
    const std::vector<ShownText> shown = panel.ShownTexts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(TextFit::Fits(shown[0].text, shown[0].font, shown[0].box, shown[0].flags));
    const std::vector<ShownText> stop = panel.Button(CVoteStatusPanel::IDC_STOP).ShownTexts();
    ASSERT_EQ(stop.size(), 1u);
    EXPECT_EQ(stop[0].text.toStdString(), "Stop");
    EXPECT_TRUE(TextFit::Fits(stop[0].text, stop[0].font, stop[0].box, stop[0].flags));
}

TEST_F(VoteStatusPanelTest, StopKeepsTheResultWithThePageSavesItsPictureAndWritesTheQuestion)
{
    panel.SendMessage(WM_COMMAND, MAKEWPARAM(CVoteStatusPanel::IDC_STOP, BN_CLICKED), 1);
    // The mask covers all three pens, 1 + 2 + 4 = 7, also pen 2, which never answered.
    EXPECT_THAT(receiver.commands, ElementsAre("group 3 1 mask 7 of 4")) << "the pens are switched off";
    const ResultTable& result = host.page.resultTable;
    EXPECT_EQ(result.startTime.toStdString(), "20261219093000");
    EXPECT_EQ(host.page.votingTable.startTime.toStdString(), "20261219093000");
    ASSERT_EQ(result.studentCount, 3);
    // Pen 1 sent 8, the third choice, and the page numbers its choices with digits. Pen 2 keeps a
    // row with an empty answer.
    EXPECT_EQ(result.studentAnswers[0].answerText.toStdString(), "3 ");
    EXPECT_EQ(result.studentAnswers[1].answerText.toStdString(), "");
    EXPECT_EQ(result.studentAnswers[2].answerText.toStdString(), "2 ");
    // Counts are indexed from 0, so index 1 is choice 2 from pen 3 and index 2 is choice 3 from
    // pen 1.
    EXPECT_EQ(result.answerCounts[1], 1);
    EXPECT_EQ(result.answerCounts[2], 1);
    EXPECT_THAT(host.pictures,
        ElementsAre((documents.path() + QStringLiteral("/Management/VoteQuizImage/20261219093000.jpg"))
                        .toStdString()));
    // The host's SavePagePicture writes nothing, so the folder cannot have come from the saving
    // itself; it has to exist before a real picture is written into it.
    EXPECT_TRUE(QDir(host.PictureFolder()).exists());
    EXPECT_EQ(QuizRows(), 1u);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(panel.Button(CVoteStatusPanel::IDC_STOP).IsWindowEnabled()) << "a vote stops once";
}

TEST_F(VoteStatusPanelTest, APictureThatCannotBeSavedIsToldAndTheQuestionIsStillWritten)
{
    host.encoderFound = false;
    panel.SendMessage(WM_COMMAND, MAKEWPARAM(CVoteStatusPanel::IDC_STOP, BN_CLICKED), 1);
    EXPECT_THAT(boxes, ElementsAre("The picture of the page could not be saved."));
    ASSERT_EQ(QuizRows(), 1u);
    const auto reader = classes.CreateQuizReader();
    // The row would otherwise carry a path that leads to no picture.
    EXPECT_TRUE(reader->SelectAll()->front().GetThumbnail().isEmpty()) << "no path to a missing file";
}

TEST_F(VoteStatusPanelTest, EndSwitchesThePensOffAndKeepsNothing)
{
    panel.SendMessage(WM_COMMAND, MAKEWPARAM(CVoteStatusPanel::IDC_END, BN_CLICKED), 1);
    EXPECT_THAT(receiver.commands, ElementsAre("group 3 1 mask 7 of 4"));
    EXPECT_EQ(host.votePage, nullptr) << "the vote page is forgotten";
    EXPECT_TRUE(host.pictures.empty());
    EXPECT_EQ(QuizRows(), 0u);
    // Two pens had answered, yet none of it may reach the page when a vote is ended instead of
    // stopped.
    EXPECT_EQ(host.page.resultTable.studentCount, 0);
    // Stop after the end does nothing more.
    panel.SendMessage(WM_COMMAND, MAKEWPARAM(CVoteStatusPanel::IDC_STOP, BN_CLICKED), 1);
    // The one command left is the one End sent; without a vote page Stop has nothing to act on.
    EXPECT_EQ(receiver.commands.size(), 1u);
}

TEST_F(VoteStatusPanelTest, ExpandedTheListShowsEachPensAnswerAndMarksTheFirstThree)
{
    // Remembers the collapsed width, which the last check compares with after the second click.
    const int narrow = panel.GetWindowRect().right - panel.GetWindowRect().left;
    EXPECT_FALSE(panel.AnswerList().IsWindowVisible()) << "collapsed at first";
    panel.SendMessage(WM_COMMAND, MAKEWPARAM(CVoteStatusPanel::IDC_EXPAND, BN_CLICKED), 1);
    EXPECT_TRUE(panel.Expanded());
    EXPECT_TRUE(panel.AnswerList().IsWindowVisible());
    EXPECT_EQ(panel.GetWindowRect().right - panel.GetWindowRect().left, 432);
    EXPECT_EQ(panel.Button(CVoteStatusPanel::IDC_END).GetWindowRect().left - panel.GetWindowRect().left, 412);

    const VoteAnswerList& list = panel.AnswerList();
    ASSERT_EQ(list.GetItemCount(), 3);
    // Rows follow the pen table from 0 and column 1 is the pen number, so row 2 is pen 3.
    EXPECT_EQ(list.GetItemText(2, 1).toStdString(), "3");
    // The page hides names: no answers show, only the rank marks of pens 1 and 3.
    Answer(2, 16);
    // The tool records the answer, but the panel learns of it by this call, which takes the answer
    // and the row. Row 1 is pen 2, now third to answer.
    panel.UpdatePenAnswer(tool.Record(1).answer, 1);
    EXPECT_TRUE(list.GetItemText(1, 3).isEmpty());
    EXPECT_EQ(list.GetItemImage(0), 1);
    EXPECT_EQ(list.GetItemImage(2), 2);
    EXPECT_EQ(list.GetItemImage(1), 3);
    for (const ShownText& text : list.ShownTexts())
        EXPECT_TRUE(TextFit::Fits(text.text, text.font, text.box, text.flags)) << text.text.toStdString();
    // 88 / 22 gives four pictures: 0 for no rank and 1 to 3 for the first three, so the rank
    // serves as the index.
    EXPECT_EQ(list.RankImages().GetImageCount(), 4) << "cut from the 88 x 22 strip";
    // The middle pixel of picture 0 has no opacity, so a pen without a rank shows the row beneath.
    EXPECT_EQ(list.RankImages().GetImage(0)->pixelColor(11, 11).alpha(), 0) << "no mark is see-through";

    // With names the answers show as their labels.
    host.page.votingTable.showNames = 1;
    host.page.votingTable.choiceNumberType = 1;
    // Changing the page's settings does not redraw the list; the row takes them up when its pen is
    // updated. Pen 1's 8 now reads as the letter C.
    panel.UpdatePenAnswer(tool.Record(0).answer, 0);
    EXPECT_EQ(list.GetItemText(0, 3).toStdString(), "C ");

    panel.SendMessage(WM_COMMAND, MAKEWPARAM(CVoteStatusPanel::IDC_EXPAND, BN_CLICKED), 1);
    EXPECT_FALSE(panel.AnswerList().IsWindowVisible());
    EXPECT_EQ(panel.GetWindowRect().right - panel.GetWindowRect().left, narrow);
}

// Shows a single page as the current and only open one, over the same class database the stop
// wrote to, so the result panel can take over from the status panel.
class StoppedPageHost : public VoteResultHost {
public:
    StoppedPageHost(Canvas& page, CManagementDB& classes)
        : page_(page)
        , classes_(classes)
    {
    }
    Canvas* CurrentPage() override { return &page_; }
    bool IsOpenPage(const Canvas* page) override { return page == &page_; }
    CManagementDB* Classes() override { return &classes_; }

private:
    Canvas& page_;
    CManagementDB& classes_;
};

TEST_F(VoteStatusPanelTest, SaveAndCloseWritesThePensAndClassOfTheStopNotThoseOfLater)
{
    // Class 7 is selected while the vote runs; of its students only pen 3's is known.
    {
        // The block closes this second access to the database before the classes are loaded from
        // it.
        auto factory = DataAccess::NewFactoryDLLClassSQLite();
        ASSERT_TRUE(factory->Open(classes.CurrentPath(), QStringLiteral("test")));
        ClassFolderRecord maths;
        maths.SetClassID(7);
        maths.SetClassName(QStringLiteral("Maths"));
        ASSERT_TRUE(factory->CreateClassFolderDAO()->Insert(maths));
    }
    classes.LoadClasses();
    // Takes the place in the loaded list, not the class id: place 0 is the class with id 7.
    classes.SelectClass(0);
    tool.ReloadPenNames();
    panel.SendMessage(WM_COMMAND, MAKEWPARAM(CVoteStatusPanel::IDC_STOP, BN_CLICKED), 1);
    EXPECT_EQ(host.page.resultTable.firstPens[0], 1);
    EXPECT_EQ(host.page.resultTable.firstPens[1], 3);

    // Before the save: another pen table and no class.
    receiver.table = {5, 6};
    // Both the table and the class change after the stop, so a save that read them live would
    // write pens 5 and 6 or no class at all.
    tool.ReadPenTable();
    classes.SelectClass(-1);
    // Marks the page as holding a result; the panel displays none for a page in state 0.
    host.page.voteState = 1;
    StoppedPageHost resultHost(host.page, classes);
    CVoteResultPanel result(BOARDAPP_IMAGE_DIR, resultHost);
    ASSERT_TRUE(result.CreatePanel(nullptr));
    result.ShowPageResult();
    result.ShowWindow(SW_SHOW);
    EXPECT_EQ(result.Table().GetItemImage(2), 2) << "the rank marks of the stored pens";
    result.SendMessage(WM_COMMAND, MAKEWPARAM(CVoteResultPanel::IDC_SAVE, BN_CLICKED), 1);

    const auto reader = classes.CreateAnswerReader();
    const auto* rows = reader->SelectAll();
    // Pen 1 answered as well, but it was no student of the class when the vote stopped, so its row
    // is left out.
    ASSERT_EQ(rows->size(), 1u) << "pen 3 alone was a student of class 7";
    EXPECT_EQ(rows->front().GetClassID(), 7);
    EXPECT_EQ(rows->front().GetPenID(), 3);
    EXPECT_EQ(rows->front().GetAnswer().toStdString(), "2 ");
    EXPECT_EQ(rows->front().GetDate().toStdString(), "20261219093000");
    EXPECT_EQ(host.page.resultTable.state, 1);
    // Saving also closes the display, which takes the page from 2 back to 1: the result stays with
    // the page and can be shown again.
    EXPECT_EQ(host.page.voteState, 1);
    EXPECT_FALSE(result.IsWindowVisible());
    // Showing the page again makes the panel read state, so the button stays off and the rows
    // cannot be written twice.
    result.ShowPageResult();
    EXPECT_FALSE(result.Button(CVoteResultPanel::IDC_SAVE).IsWindowEnabled()) << "saved once";
}

} // namespace
