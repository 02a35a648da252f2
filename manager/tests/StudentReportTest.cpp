// The student learning report: its rates and lines from fixture databases (namesakes, a class
// without votes, a vote without its question), its pictures, and the window offscreen.
#include "manager/StudentReport.h"

#include "manager/CClassmanagerApp.h"
#include "manager/CClassmanagerDlg.h"
#include "manager/CStudentReport.h"
#include "manager/tests/ManagerFixture.h"
#include "platform/testing/PrivateRuntimeDir.h"
#include "platform/testing/ProgramProcess.h"
#include "platform/ui/MessageBox.h"

namespace {

// Holds the vote data that both the tests of the calculations and the tests of the window build
// on, so the expected figures in both come from one set of answers.
class StudentVotes : public ManagerFixture {
protected:
    // Maths (1): Ann Lee on pen 1 and her namesake (id 3) on pen 3, Bo on pen 2; Art (2) without
    // votes: Ann on pen 7. Maths votes: v1 1 of 4 right (Ann wrong), v2 3 of 3 right, v3 without
    // its question (Ann answered).
    static void MakeVotes(
        const QString& path, const std::vector<std::pair<int, const char*>>& moreClasses = {})
    {
        std::vector<std::pair<int, const char*>> classes{{1, "Maths"}, {2, "Art"}};
        classes.insert(classes.end(), moreClasses.begin(), moreClasses.end());
        std::vector<Member> members{{1, 1, 1}, {1, 2, 2}, {1, 3, 3}, {2, 1, 7}};
        // Each extra class gets Ann Lee (id 1) on pen 1 as its one member, and no votes.
        for (const auto& [id, name] : moreClasses)
            members.push_back({id, 1, 1});
        MakeDatabase(path, classes, {{1, "Ann", "Lee", ""}, {2, "Bo", "Ma", ""}, {3, "Ann", "Lee", ""}},
            members, {}, {});
        CDbSQLite db;
        ASSERT_TRUE(db.Open(path));
        // v3 is left out on purpose: its answer is stored below, but there is no question row to
        // say what was right.
        for (const char* date : {"v1", "v2"})
            ASSERT_TRUE(db.Execute(
                u"insert into QuizInfo (Date, AnswerType, AnswerTitleType, Question, Thumbnail, Point, "
                u"Answer1, Answer2, CorrectAnswer) values (?, 0, 1, 'Q', '', 10, 'x', 'y', 'A ')",
                {QString::fromUtf8(date)}));
        // Answers are stored padded, "A " like the CorrectAnswer above, and compared as they are.
        // Pen 9 belongs to no member of Maths, yet its answer counts for the class: v1 has four
        // answers and just pen 2's is right, which gives 1 of 4.
        const struct {
            const char* date;
            int pen;
            const char* answer;
        } answers[] = {{"v1", 1, "B "}, {"v1", 2, "A "}, {"v1", 3, "a "}, {"v1", 9, "B "}, {"v2", 1, "A "},
            {"v2", 2, "A "}, {"v2", 3, "A "}, {"v3", 1, "A "}};
        for (const auto& a : answers)
            ASSERT_TRUE(db.Execute(u"insert into AnswerInfo values (?, 1, ?, ?)",
                {QString::fromUtf8(a.date), a.pen, QString::fromUtf8(a.answer)}));
    }
};

// Opens two factories on one file, one for classes and one for votes, each under its own
// connection name, and hands them to the calculations without a window.
class StudentReportTest : public StudentVotes {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        m_path = Data() + "/votes.db";
        MakeVotes(m_path);
        m_classes = DataAccess::NewFactoryDLLClassSQLite();
        m_votes = DataAccess::NewFactoryDLLLearnReportSQLite();
        ASSERT_TRUE(m_classes->Open(m_path, QStringLiteral("classes")));
        ASSERT_TRUE(m_votes->Open(m_path, QStringLiteral("votes")));
    }
    void TearDown() override
    {
        m_classes.reset();
        m_votes.reset();
        ManagerFixture::TearDown();
    }
    // Hands out bare pointers; the fixture keeps ownership, so a Sources must not outlive the
    // test.
    LearningReport::Sources Sources() const { return {m_classes.get(), m_votes.get()}; }

    QString m_path;
    std::unique_ptr<DataAccess::CFactoryClassResource> m_classes;
    std::unique_ptr<DataAccess::CFactoryLearnReportResource> m_votes;
};

// Two different denominators are at work: the student's rate divides by the answers she gave,
// while the class average is the mean of each vote's own share of right answers.
TEST_F(StudentReportTest, RatesWeighAnswersForTheStudentAndVotesForTheClass)
{
    EXPECT_TRUE(StudentReport::HasLearningData(Sources()));
    const auto ann = StudentReport::ComputeRates(Sources(), 1, {1, 2});
    ASSERT_TRUE(ann);
    EXPECT_EQ(ann->names, (std::vector<QString>{"Maths", "Art"}));
    // Ann: v1 wrong, v2 right, v3 counted but never right.
    EXPECT_FLOAT_EQ(ann->student[0], 1.0f / 3);
    // The class: (1/4 + 3/3 + 0) / 3 votes.
    EXPECT_FLOAT_EQ(ann->classAverage[0], float((0.25 + 1.0) / 3));
    EXPECT_FLOAT_EQ(ann->student[1], 0.0f) << "a class without votes";
    EXPECT_FLOAT_EQ(ann->classAverage[1], 0.0f);
    // The namesake answered "a " in v1: case counts; she has her own rate.
    const auto namesake = StudentReport::ComputeRates(Sources(), 3, {1});
    ASSERT_TRUE(namesake);
    // She was wrong in v1 and right in v2 and did not answer v3, so v3 is not counted against her:
    // 1 of 2.
    EXPECT_FLOAT_EQ(namesake->student[0], 0.5f);
    // No value at all, rather than a rate of 0, when the student is not in the class or the class
    // does not exist.
    EXPECT_FALSE(StudentReport::ComputeRates(Sources(), 2, {2})) << "Bo is no member of Art";
    EXPECT_FALSE(StudentReport::ComputeRates(Sources(), 1, {8})) << "a class that has gone";

    // The same rates as percentages with one decimal: 1/3 gives 33.3% and 1.25/3 gives 41.7%. Each
    // field, the last included, ends with a semicolon.
    const std::vector<QString> lines{"Student Name: Ann Lee", "Class;Student Score;Class Average;",
        "Maths;33.3%;41.7%;", "Art;0.0%;0.0%;"};
    EXPECT_EQ(StudentReport::ExportLines("Ann", "Lee", *ann), lines);
}

// Single pixels are probed on both sides of a bar's top edge, so a change of scale, position or
// colour shows without a stored picture.
TEST_F(StudentReportTest, TheChartDrawsABarPairPerClass)
{
    // The lists are matched by index, one entry per class: names, then the student's rates in red,
    // then the class averages in green.
    const StudentReport::Rates rates{{"Maths", "Art"}, {2.0f / 3, 0.0f}, {1.0f, 0.5f}};
    const StudentReport::Chart chart = StudentReport::Draw(rates);
    EXPECT_EQ(chart.chart.size(), QSize(574, 388));
    EXPECT_EQ(chart.axis.size(), QSize(40, 428));
    EXPECT_EQ(chart.legend.size(), QSize(574, 40));
    // Two of three: the red bar stands from y = 140 to 350.
    EXPECT_EQ(chart.chart.pixel(40, 145), 0xFFFF0000u);
    EXPECT_EQ(chart.chart.pixel(40, 135), 0xFFFFFFFFu);
    // Bars stand on y = 350 and a full rate is 315 pixels high: 2/3 gives 210, hence the top at
    // 140, and the rate of 1 probed here reaches up to 35.
    EXPECT_EQ(chart.chart.pixel(85, 45), 0xFF00FF00u);
    EXPECT_EQ(chart.chart.pixel(150, 345), 0xFFFF0000u) << "a rate of 0 still shows 10 pixels";
    EXPECT_EQ(chart.chart.pixel(150, 335), 0xFFFFFFFFu);
    // A rate of 0.5 is about 157 pixels high, so its top lies near y = 192, just above this pixel.
    // The second pair stands 110 pixels right of the first.
    EXPECT_EQ(chart.chart.pixel(195, 195), 0xFF00FF00u);
    EXPECT_EQ(chart.legend.pixel(60, 20), 0xFFFF0000u);
    EXPECT_EQ(chart.legend.pixel(360, 20), 0xFF00FF00u);
    const QImage picture = StudentReport::ExportPicture(chart);
    // 40 pixels of axis beside 574 of chart, and 388 of chart above 40 of legend.
    EXPECT_EQ(picture.size(), QSize(614, 428));
    // The chart's pixel (40, 145), moved right by the width of the axis.
    EXPECT_EQ(picture.pixel(80, 145), 0xFFFF0000u);
    EXPECT_EQ(picture.pixel(60, 388 + 20), 0xFFFF0000u);

    const StudentReport::Rates seven{
        std::vector<QString>(7, "C"), std::vector<float>(7, 0.5f), std::vector<float>(7, 0.5f)};
    // Two classes fit the width of 574; seven need more, so the chart grows instead of squeezing
    // its bars.
    EXPECT_EQ(StudentReport::Draw(seven).chart.width(), 800);
}

TEST(StudentReportRulesTest, DropListGeometryAndChooseCaption)
{
    // An empty list has no height. Otherwise, up to eight classes, the height is 20 per class plus
    // 25, so 3 gives 85 and 8 gives 185. Nine switch to a fixed, lower box that is 20 pixels
    // wider.
    EXPECT_EQ(StudentReport::DropListGeometry(0), QRect(234, 32, 125, 0));
    EXPECT_EQ(StudentReport::DropListGeometry(3), QRect(234, 32, 125, 85));
    EXPECT_EQ(StudentReport::DropListGeometry(8), QRect(234, 32, 125, 185));
    EXPECT_EQ(StudentReport::DropListGeometry(9), QRect(234, 32, 145, 140));
    // The caption is cut to eleven characters, the length of "Mathematics"; shorter names stay
    // whole.
    EXPECT_EQ(StudentReport::ChooseCaption("Mathematics 2b"), "Mathematics");
    EXPECT_EQ(StudentReport::ChooseCaption("Art"), "Art");
}

// Runs the real dialog on a prepared database. The tests call its handlers directly, in the order
// a user's clicks would, and read the state of the controls afterwards.
class StudentReportWindowTest : public StudentVotes {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        m_app.m_szInstallFolder = Text(ProgramProcess::ImageFolder()) + "/";
        m_app.m_szDocumentsFolder = Data();
        // The database must be in the documents folder before PrepareDatabase runs. The extra
        // class has a name longer than the caption can show.
        MakeVotes(Data() + "/QuorDevicemanager.db", {{4, "Mathematics 2b"}});
        ASSERT_TRUE(m_app.PrepareDatabase());
        m_dialog = std::make_unique<CClassmanagerDlg>(m_app);
        ASSERT_TRUE(m_dialog->Create());
        // Message boxes are collected and answered with OK at once; a real one would wait for a
        // user and hang the test.
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT) {
            m_boxes << text;
            return IDOK;
        });
        m_dialog->ShowWindow(SW_SHOW);
        m_dialog->ShowView(3);
    }
    void TearDown() override
    {
        // The presenter captures this fixture, so it is removed before anything it refers to goes.
        SetMessageBoxPresenter({});
        m_dialog->DestroyWindow();
        m_dialog.reset();
        // The dialog was built on the application object, so the factories are closed after the
        // dialog has gone.
        m_app.CloseFactories();
        ManagerFixture::TearDown();
    }
    CStudentReport& Report() { return *m_dialog->StudentReport(); }

    CClassmanagerApp m_app;
    std::unique_ptr<CClassmanagerDlg> m_dialog;
    QStringList m_boxes;
};

TEST_F(StudentReportWindowTest, PickingClassesShowsTheirBarsAndAReloadStartsOver)
{
    ASSERT_TRUE(Report().IsWindowVisible());
    ASSERT_EQ(Report().StudentList().GetItemCount(), 3);
    // Ann Lee and her namesake lie first, by last name.
    EXPECT_EQ(Report().StudentList().GetItemText(2, 1), "Ma");
    // The first student is selected from the start. Her classes come in list order, and the extra
    // entry kAllClasses follows them as the row "All".
    EXPECT_EQ(Report().ClassesOfStudent(), (std::vector<int>{1, 2, 4, StudentReport::kAllClasses}));
    EXPECT_EQ(Report().ClassDropList().GetItemCount(), 4);
    EXPECT_EQ(Report().ClassDropList().GetItemText(3, 0), "All");
    const RECT list = Report().ClassDropList().GetWindowRect();
    // Four rows, but sized for three: "All" is not counted in the height.
    EXPECT_EQ(list.bottom - list.top, 20 * 3 + 25);

    // With no class chosen, the report is refused with a message box, which the presenter records.
    Report().OnDisplayReport();
    EXPECT_EQ(m_boxes, QStringList{"Please select the classes."});
    Report().OnChooseClasses();
    EXPECT_TRUE(Report().ClassDropList().IsWindowVisible());
    Report().ClassDropList().SelectRow(2);
    // Passing false keeps the row that is already selected, so rows 2 and 0 are now both chosen.
    Report().ClassDropList().SelectRow(0, false);
    // Losing the focus is what closes the list and takes over the selection.
    Report().OnClassListKillFocus();
    EXPECT_FALSE(Report().ClassDropList().IsWindowVisible());
    // Reported in list order and not in the order of picking, so the caption below shows Maths
    // although row 2 was picked first.
    EXPECT_EQ(Report().SelectedClasses(), (std::vector<int>{1, 4}));
    EXPECT_EQ(Report().ChooseButton().m_strCaption, "Maths");
    Report().OnDisplayReport();
    ASSERT_TRUE(Report().ReportShown());
    // The student's name, the heading, and one line for each of the two classes.
    EXPECT_EQ(Report().ExportLines().size(), 4u);
    EXPECT_EQ(Report().ExportLines()[3], "Mathematics 2b;0.0%;0.0%;");

    // All, picked with another class, stands for every class of the student.
    Report().OnChooseClasses();
    Report().ClassDropList().SelectRow(1);
    Report().ClassDropList().SelectRow(3, false);
    Report().OnClassListKillFocus();
    EXPECT_EQ(Report().ChooseButton().m_strCaption, "Art");
    Report().OnDisplayReport();
    // Name and heading plus all three classes, although Art was the one class picked beside "All".
    EXPECT_EQ(Report().ExportLines().size(), 5u);

    // The namesake in the second row has her own classes.
    Report().OnStudentClick(1);
    // Choosing another student clears the shown report and the class choice, so that no figures of
    // the previous student stay on view.
    EXPECT_FALSE(Report().ReportShown());
    EXPECT_EQ(Report().ClassesOfStudent(), (std::vector<int>{1, StudentReport::kAllClasses}));
    EXPECT_EQ(Report().ChooseButton().m_strCaption, "");

    // Done while the second row is selected, so that the return to the first row can be seen.
    Report().ReloadStudents();
    EXPECT_EQ(Report().ClassesOfStudent().size(), 4u) << "the first row again";
    EXPECT_TRUE(Report().SelectedClasses().empty());
    EXPECT_FALSE(Report().ReportShown());
}

TEST_F(StudentReportWindowTest, TheCaptionKeepsElevenCharacters)
{
    Report().OnChooseClasses();
    // Row 2 is "Mathematics 2b"; its fourteen characters lose the last three.
    Report().ClassDropList().SelectRow(2);
    Report().OnClassListKillFocus();
    EXPECT_EQ(Report().ChooseButton().m_strCaption, "Mathematics");
}

} // namespace
