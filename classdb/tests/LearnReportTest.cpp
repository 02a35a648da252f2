/*
 * Checks the store behind class reports, where a vote is one question row plus one answer row for
 * each pen, linked by the same date text. SetUp stores three votes with 36 answers, and the
 * expected counts below derive from them. An AnswerRecord also serves as the query: each select or
 * delete goes by the fields its name lists, and the rest keep placeholder values. The last test
 * swaps in a database without tables to see which calls report an error.
 */
#include "classdb/DbSQLite.h"
#include "classdb/FactoryLearnReportResource.h"
#include "classdb/tests/TempFolderTest.h"

using namespace DataAccess;

namespace {
// Class 1 took two votes: "vote-1" answered by pens 1 to 30 (pens 1 to 10 chose "A", the
// rest "B"), "vote-2" by pens 1 to 5 ("C"). Class 2 answered "vote-3" with pen 1 ("D").
class LearnReportTest : public TempFolderTest {
protected:
    // The order matters: the database must exist before the DAOs are used, and both tables before
    // the first vote is inserted.
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ASSERT_TRUE(m_factory->CreateDatabase(PathText("QuorDevicemanager.db")));
        m_answers = m_factory->CreateAnswerDAO();
        m_quizzes = m_factory->CreateQuizDAO();
        ASSERT_TRUE(m_answers->CreateTable());
        ASSERT_TRUE(m_quizzes->CreateTable());
        AddVote("vote-1", 1, 30, [](int pen) { return pen <= 10 ? "A" : "B"; });
        AddVote("vote-2", 1, 5, [](int) { return "C"; });
        AddVote("vote-3", 2, 1, [](int) { return "D"; });
    }

    // Stores the question and then one answer for each pen from 1 to pens, asking choice for the
    // pen's letter. ASSERT_TRUE returns from the function it stands in, so this must stay void.
    template <typename Choice> void AddVote(const QString& date, int classID, int pens, Choice choice)
    {
        QuizRecord quiz;
        quiz.SetDate(date);
        quiz.SetQuestion("Question of " + date);
        ASSERT_TRUE(m_quizzes->Insert(quiz));
        for (int pen = 1; pen <= pens; ++pen)
            ASSERT_TRUE(m_answers->Insert(Answer(date, classID, pen, choice(pen))));
    }

    // The defaults, pen -1 and an empty answer, fill fields that the query at hand does not use.
    static AnswerRecord Answer(const QString& date, int classID, int penID = -1, const QString& answer = {})
    {
        AnswerRecord record;
        record.SetDate(date);
        record.SetClassID(classID);
        record.SetPenID(penID);
        record.SetAnswer(answer);
        return record;
    }

    // Keeps duplicates, so it also proves grouping: an ungrouped list for class 1 would show
    // "vote-1" thirty times. Sorting takes the row order out of the comparison.
    static QStringList Dates(const AnswerList* answers)
    {
        QStringList dates;
        for (const AnswerRecord& a : *answers)
            dates << a.GetDate();
        dates.sort();
        return dates;
    }

    static QStringList Dates(const QuizList* quizzes)
    {
        QStringList dates;
        for (const QuizRecord& q : *quizzes)
            dates << q.GetDate();
        dates.sort();
        return dates;
    }

    // Declared before the DAOs and therefore destroyed after them, since members go in reverse
    // order.
    std::unique_ptr<CFactoryLearnReportResource> m_factory = NewFactoryDLLLearnReportSQLite();
    std::unique_ptr<CDAOAnswerInfoBase> m_answers;
    std::unique_ptr<CDAOQuizInfoBase> m_quizzes;
};
} // namespace

TEST_F(LearnReportTest, AVoteOfThirtyPensIsOneQuestionWithThirtyAnswers)
{
    // The class is -1 and all thirty answers still come back, so this select goes by date alone.
    EXPECT_EQ(m_answers->SelectByDate(Answer("vote-1", -1))->size(), 30u);
    EXPECT_EQ(m_answers->SelectByClassAndDate(Answer("vote-1", 1))->size(), 30u);
    // Thirty answers share the date of "vote-1", yet its question must be listed once.
    EXPECT_EQ(Dates(m_quizzes->SelectQuizzesOfClass(Answer({}, 1))), (QStringList{"vote-1", "vote-2"}));
    // Dates sorts but front() does not, so this line also needs the earlier vote to come first in
    // the result.
    EXPECT_EQ(m_quizzes->SelectQuizzesOfClass(Answer({}, 1))->front().GetQuestion(), "Question of vote-1");
    EXPECT_EQ(Dates(m_answers->SelectByClassGroupByDate(Answer({}, 1))), (QStringList{"vote-1", "vote-2"}));
    EXPECT_EQ(Dates(m_answers->SelectByClassAndPenGroupByDate(Answer({}, 1, 3))),
        (QStringList{"vote-1", "vote-2"}));
    // Pen 20 answered "vote-1" only, since "vote-2" stops at pen 5; pen 3 above answered both.
    EXPECT_EQ(Dates(m_answers->SelectByClassAndPenGroupByDate(Answer({}, 1, 20))), QStringList{"vote-1"});
    EXPECT_EQ(m_answers->SelectByClassAndPen(Answer({}, 1, 3))->size(), 2u);
    EXPECT_EQ(m_answers->SelectByClass(Answer({}, 2))->size(), 1u);
    // 30 + 5 + 1 answers from the three votes.
    EXPECT_EQ(m_answers->SelectAll()->size(), 36u);
}

TEST_F(LearnReportTest, WhoGaveAnAnswerInOneVote)
{
    struct Case {
        const char* answer;
        size_t pens;
    };
    // "C" was given in "vote-2" only, so its zero shows that the date counts as well as the
    // letter. Nobody chose "F".
    const Case cases[] = {{"A", 10}, {"B", 20}, {"C", 0}, {"F", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(m_answers->SelectByClassDateAndAnswer(Answer("vote-1", 1, -1, c.answer))->size(), c.pens)
            << c.answer;
}

TEST_F(LearnReportTest, DeletingOneVoteByDateLeavesTheOthers)
{
    QuizRecord vote;
    vote.SetDate("vote-1");
    // The question and its answers are deleted by separate calls, and both are needed to remove a
    // vote.
    EXPECT_TRUE(m_quizzes->DeleteByDate(vote));
    EXPECT_TRUE(m_answers->DeleteByDate(Answer("vote-1", -1)));

    EXPECT_TRUE(m_quizzes->SelectByDate(vote)->empty());
    EXPECT_EQ(Dates(m_quizzes->SelectAll()), (QStringList{"vote-2", "vote-3"}));
    EXPECT_EQ(Dates(m_answers->SelectByClassGroupByDate(Answer({}, 1))), QStringList{"vote-2"});

    // Takes pen 2 out of the five pens of "vote-2", which leaves four answers. DeleteByClass then
    // removes those, and class 2 keeps its one.
    EXPECT_TRUE(m_answers->DeleteByDateClassPen(Answer("vote-2", 1, 2)));
    EXPECT_EQ(m_answers->SelectByDate(Answer("vote-2", -1))->size(), 4u);
    EXPECT_TRUE(m_answers->DeleteByClass(Answer({}, 1)));
    EXPECT_EQ(Dates(m_answers->SelectAll()), QStringList{"vote-3"});
}

TEST_F(LearnReportTest, AQuestionReadsBackFieldByField)
{
    // The Point column is declared INTEGER, but SQLite keeps a value such as 1.5 as a real number
    // when it can't become an integer without loss, so fractions must read back exactly.
    for (double point : {1.5, 2.5, 3.0}) {
        SCOPED_TRACE(point);
        QuizRecord quiz;
        // The date is the key of the select below, so each round needs its own: "quiz-1.5",
        // "quiz-2.5" and "quiz-3".
        quiz.SetDate(QString("quiz-%1").arg(point));
        quiz.SetAnswerType(4);
        quiz.SetAnswerTitleType(2);
        quiz.SetQuestion("Capital of Norway?");
        quiz.SetThumbnail("thumb.png");
        quiz.SetPoint(point);
        // Answers 3, 4 and 6 are never set on the record; they must read back as empty text in
        // their own places, not close up the list.
        const QStringList answers = {"Paris", "Rome", "", "", "Oslo", ""};
        quiz.SetAnswer1(answers[0]);
        quiz.SetAnswer2(answers[1]);
        quiz.SetAnswer5(answers[4]);
        quiz.SetCorrectAnswer("E");
        ASSERT_TRUE(m_quizzes->Insert(quiz));

        // The list is not freed here, and it is read before the next call on m_quizzes.
        const QuizList* stored = m_quizzes->SelectByDate(quiz);
        ASSERT_EQ(stored->size(), 1u);
        const QuizRecord& read = stored->front();
        EXPECT_EQ(read.GetAnswerType(), 4);
        EXPECT_EQ(read.GetAnswerTitleType(), 2);
        EXPECT_EQ(read.GetQuestion(), "Capital of Norway?");
        EXPECT_EQ(read.GetThumbnail(), "thumb.png");
        EXPECT_DOUBLE_EQ(read.GetPoint(), point);
        EXPECT_EQ(read.GetAnswerList(), answers);
        EXPECT_EQ(read.GetCorrectAnswer(), "E");
    }
}

TEST_F(LearnReportTest, OnADatabaseWithoutTheTablesOnlyTheQuestionSelectsComplain)
{
    m_factory->Close();
    {
        // The inner block ends this connection before the factory opens the file. Create gives a
        // valid database that simply has no tables.
        CDbSQLite db;
        ASSERT_TRUE(db.Create(PathText("empty.db")));
    }
    ASSERT_TRUE(m_factory->Open(PathText("empty.db"), {}));
    // New DAOs are made after the switch; m_answers and m_quizzes came from the factory while the
    // first database was open.
    std::unique_ptr<CDAOAnswerInfoBase> answers = m_factory->CreateAnswerDAO();
    std::unique_ptr<CDAOQuizInfoBase> quizzes = m_factory->CreateQuizDAO();

    // The missing table gives an empty list from both selects, but only the question select adds a
    // message, so an empty answer list alone does not tell "no answers" from "no table".
    EXPECT_TRUE(answers->SelectAll()->empty());
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_TRUE(quizzes->SelectAll()->empty());
    EXPECT_EQ(m_messages, QStringList{"Invalid Database!"});

    EXPECT_FALSE(answers->Insert(Answer("vote", 1, 1, "A")));
    EXPECT_FALSE(quizzes->Insert(QuizRecord()));
    EXPECT_FALSE(answers->DeleteByDate(Answer("vote", 1)));
    // One message from the question select and one from each of the three failed writes.
    EXPECT_EQ(m_messages.size(), 4);
}
