// The class learning report as a window (offscreen) on a database of stored votes: each report
// kind shown, scrolling by bar and wheel, deleting a question, and the whiteboard's reload.
#include "manager/CClassManagement2.h"
#include "manager/CClassReport.h"
#include "manager/CClassmanagerApp.h"
#include "manager/CClassmanagerDlg.h"
#include "manager/tests/ManagerFixture.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/testing/PrivateRuntimeDir.h"
#include "platform/testing/ProgramProcess.h"
#include "platform/ui/MessageBox.h"

#include <QFile>

namespace {

// Runs the management window's report page on an SQLite file and checks what the page shows after
// each action. The fixture fills the database, lets the application open it and then builds the
// dialog, so a test starts on the report page with the first class selected and no chart drawn.
// The tests call the handlers directly and read controls, canvases and export data back. Message
// boxes go to a lambda that records their text in m_boxes and answers m_answer. The environment is
// registered here, before the first test runs; googletest takes over the pointer and deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new suitetest::PrivateRuntimeDir);

class ClassReportWindowTest : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        m_app.m_szInstallFolder = Text(ProgramProcess::ImageFolder()) + "/";
        m_app.m_szDocumentsFolder = Data();
        const QString path = Data() + "/QuorDevicemanager.db";
        // A link row is class, student, pen: Ann holds pen 1 and Bo pen 2 in Maths, Ann holds pen
        // 5 in Art, and Choir has nobody, which gives the empty case.
        MakeDatabase(path, {{1, "Maths"}, {2, "Art"}, {3, "Choir"}},
            {{1, "Ann", "Lee", ""}, {2, "Bo", "Ma", ""}}, {{1, 1, 1}, {1, 2, 2}, {2, 1, 5}});
        // Seven votes of Maths; pen 1 is right in each, pen 2 in none.
        for (int i = 0; i < 7; ++i)
            AddVote(
                path, QStringLiteral("2012022310%1").arg(10 + i), QStringLiteral("Question %1").arg(i + 1));
        m_picture = Data() + "/page.png";
        QImage(20, 20, QImage::Format_ARGB32).save(m_picture);
        {
            // Only the last of the seven votes, minute 16, shows the picture, so deleting that one
            // question leaves the file without a user.
            CDbSQLite db;
            ASSERT_TRUE(db.Open(path));
            ASSERT_TRUE(
                db.Execute(u"update QuizInfo set Thumbnail = ? where Date = '201202231016'", {m_picture}));
        }
        ASSERT_TRUE(m_app.PrepareDatabase());
        m_dialog = std::make_unique<CClassmanagerDlg>(m_app);
        ASSERT_TRUE(m_dialog->Create());
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString& caption, UINT) {
            m_boxes << caption + ": " + text;
            return m_answer;
        });
        m_dialog->ShowWindow(SW_SHOW);
        m_dialog->ShowView(2);
    }
    void TearDown() override
    {
        // The presenter captures this, so it goes before the fixture does. The window is destroyed
        // before its object is freed, and both before the factories close.
        SetMessageBoxPresenter({});
        m_dialog->DestroyWindow();
        m_dialog.reset();
        m_app.CloseFactories();
        ManagerFixture::TearDown();
    }
    // Stores one single-choice vote worth 10 points with three answers: class 1 has one right of
    // two, class 2 one right of one. A failed ASSERT leaves only this helper, not its caller.
    static void AddVote(const QString& path, const QString& date, const QString& question)
    {
        CDbSQLite db;
        ASSERT_TRUE(db.Open(path));
        ASSERT_TRUE(
            db.Execute(u"insert into QuizInfo (Date, AnswerType, AnswerTitleType, Question, Thumbnail, "
                       u"Point, Answer1, Answer2, CorrectAnswer) values (?, 0, 1, ?, '', 10, 'x', 'y', 'A ')",
                {date, question}));
        ASSERT_TRUE(db.Execute(u"insert into AnswerInfo values (?, 1, 1, 'A ')", {date}));
        ASSERT_TRUE(db.Execute(u"insert into AnswerInfo values (?, 1, 2, 'B ')", {date}));
        ASSERT_TRUE(db.Execute(u"insert into AnswerInfo values (?, 2, 5, 'A ')", {date}));
    }
    CClassReport& Report() { return *m_dialog->ClassReport(); }

    CClassmanagerApp m_app;
    std::unique_ptr<CClassmanagerDlg> m_dialog;
    QStringList m_boxes;
    int m_answer = IDOK;
    QString m_picture;
};

TEST_F(ClassReportWindowTest, EachReportKindShowsForTheSelectedClass)
{
    ASSERT_TRUE(Report().IsWindowVisible());
    EXPECT_FALSE(m_dialog->ClassEditor()->IsWindowVisible());
    EXPECT_EQ(m_dialog->ShownView(), 2);
    ASSERT_EQ(Report().ClassList().GetItemCount(), 3);
    EXPECT_EQ(Report().ClassList().GetItemText(0, 0), "Maths");
    EXPECT_EQ(Report().SelectedClass(), 0);
    EXPECT_FALSE(Report().ChartShown());

    Report().OnDisplayReport();
    EXPECT_TRUE(Report().ChartShown());
    EXPECT_EQ(Report().MainCanvas().size(), QSize(800, 448));
    // A class line, a heading line and one line per vote: 2 + 7 = 9.
    EXPECT_EQ(Report().ExportLines().size(), 9u);
    // Only the two answers of Maths count; the Art answer to the same vote would make it 2/3.
    EXPECT_EQ(Report().ExportLines()[2], "Q1;50.0%;_1/2;");
    // The 40 pixels beyond the chart's 800 are the strip with the axis labels.
    EXPECT_EQ(Report().ExportPicture().size(), QSize(840, 448));
    // Another class wipes the chart until Display Report.
    Report().OnClassChange(1);
    EXPECT_FALSE(Report().ChartShown());

    Report().OnClassChange(0);
    Report().OnReportType(CClassReport::kGroup);
    ASSERT_EQ(Report().Selector().GetCount(), 2);
    EXPECT_EQ(Report().Selector().GetLBText(1), "Pen 2");
    EXPECT_EQ(Report().GroupTable().GetItemCount(), 8) << "seven votes and the total";
    // Row 7 is the total and column 7 the score: pen 1 earned 7 x 10 points.
    EXPECT_EQ(Report().GroupTable().GetItemText(7, 7), "70.0");
    EXPECT_FALSE(Report().Button(CClassReport::IDC_FIRST).IsWindowEnabled());
    EXPECT_TRUE(Report().Button(CClassReport::IDC_NEXT).IsWindowEnabled());
    // Step 3 goes to the last entry, here index 1 of two pens.
    Report().OnNavigate(3);
    EXPECT_EQ(Report().Selector().GetCurSel(), 1);
    EXPECT_EQ(Report().GroupTable().GetItemText(7, 7), "0.0");
    EXPECT_FALSE(Report().Button(CClassReport::IDC_LAST).IsWindowEnabled());

    Report().OnReportType(CClassReport::kQuestion);
    ASSERT_EQ(Report().Selector().GetCount(), 7);
    EXPECT_EQ(Report().Selector().GetLBText(0), "Question 1");
    EXPECT_TRUE(Report().QuestionShown());
    EXPECT_EQ(Report().SideCanvas().size(), QSize(1000, 218));
    // The question report stacks its two canvases, where the class chart sets them side by side,
    // so here the heights add up.
    EXPECT_EQ(Report().ExportPicture().height(), Report().MainCanvas().height() + 218);

    // Choir has no votes: an empty selector and the grey empty state.
    Report().OnClassChange(2);
    EXPECT_EQ(Report().Selector().GetCount(), 0);
    EXPECT_EQ(Report().SideCanvas().pixel(10, 10), qRgb(243, 243, 243));
    m_boxes.clear();
    Report().OnExport();
    EXPECT_EQ(m_boxes, QStringList{"Quor+ Management System: There is no report in the panel."});
}

TEST_F(ClassReportWindowTest, TheBarAndTheWheelMoveTheChartCopy)
{
    Report().OnDisplayReport();
    SCROLLINFO info;
    Report().ChartBar().GetScrollInfo(&info);
    // Seven columns are positions 0 to 6 and five make a page, so the furthest start is 6 - 5 + 1
    // = 2.
    EXPECT_EQ(info.nMax, 6);
    EXPECT_EQ(info.nPage, 5u);
    Report().OnScroll(false, SB_LINEDOWN, 0);
    EXPECT_EQ(Report().ChartPosition(), 1);
    Report().OnWheel(-120);
    EXPECT_EQ(Report().ChartPosition(), 2) << "one wheel notch of three lines is one step";
    Report().OnScroll(false, SB_THUMBTRACK, 50);
    EXPECT_EQ(Report().ChartPosition(), 2) << "the last page starts at column 2";
    Report().OnWheel(120);
    EXPECT_EQ(Report().ChartPosition(), 1);
    Report().OnScroll(false, SB_PAGEUP, 0);
    EXPECT_EQ(Report().ChartPosition(), 0);
}

TEST_F(ClassReportWindowTest, DeleteQuestionAsksAndRemovesTheVoteOfEveryClass)
{
    Report().OnReportType(CClassReport::kQuestion);
    Report().OnNavigate(3);
    ASSERT_EQ(Report().Selector().GetCurSel(), 6);
    // The same handler runs twice, so only the answer to the box decides whether the vote goes.
    m_answer = IDCANCEL;
    Report().OnDeleteQuestion();
    EXPECT_EQ(m_boxes, QStringList{"Quor+ Management System: Delete question?"});
    EXPECT_EQ(Report().Selector().GetCount(), 7);
    m_answer = IDOK;
    Report().OnDeleteQuestion();
    EXPECT_EQ(Report().Selector().GetCount(), 6);
    EXPECT_EQ(Report().Selector().GetCurSel(), 5) << "the new last question";
    const auto answers = Answers(m_app.m_strClassDBPath);
    // Seven votes held three answers each, 21 rows; the deleted one takes its three along, the Art
    // row included.
    EXPECT_EQ(answers.size(), 18u);
    for (const auto& [date, classID, pen] : answers)
        EXPECT_NE(date, "201202231016") << classID << " " << pen;
    EXPECT_EQ(Quizzes(m_app.m_strClassDBPath).count("201202231016"), 0u);
    EXPECT_FALSE(QFile::exists(m_picture)) << "no question shows the page picture any more";
}

TEST_F(ClassReportWindowTest, TheWhiteboardsNoticeReloadsTheReport)
{
    Report().OnReportType(CClassReport::kQuestion);
    ASSERT_EQ(Report().Selector().GetCount(), 7);
    // Written to the database past the window, so the selector can learn of it only through a
    // reload.
    AddVote(m_app.m_strClassDBPath, "201202231200", "Question 8");
    // The window is looked up by name and not through m_dialog, so the notice takes the way a
    // message from another program would.
    const auto strip = FindWindowEndpoint(std::nullopt, u"Management System");
    ASSERT_TRUE(strip);
    const auto report = FindChildWindowEndpoint(*strip, u"ClassReportDlg");
    ASSERT_TRUE(report);
    ASSERT_TRUE(SendCopyDataFlag(*report, 887, false, 0, 5000));
    EXPECT_EQ(Report().Selector().GetCount(), 7) << "another code changes nothing";
    ASSERT_TRUE(SendCopyDataFlag(*report, CClassReport::kReload, false, 0, 5000));
    EXPECT_EQ(Report().Selector().GetCount(), 8);
    EXPECT_EQ(Report().Selector().GetLBText(7), "Question 8");
}

} // namespace
