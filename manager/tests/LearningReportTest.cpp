// The learning report's numbers, lines and pictures from fixture databases of stored votes,
// the selector's navigation rules and the export writers' files read back.
#include "manager/LearningReport.h"

#include "manager/ReportExport.h"
#include "manager/ReportSelector.h"
#include "manager/tests/ManagerFixture.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "platform/ui/MessageBox.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <unistd.h>

namespace {

// Checks the report numbers and drawings without a window, then the navigation rules, the export
// writers and the export dialog. LearningReportTest turns short Quiz and Given lists into a
// database and reopens it through the two factories that Sources() hands to the report functions,
// so Make has to run before Sources. Pictures are judged by single pixels at places worked out
// from the layout, and exported files are read back and compared. In the dialog test a lambda
// answers the message boxes, as nobody is there to click.
struct Quiz {
    const char* date;
    // 0 is one answer per pen, reported as Single; 1 allows several, reported as Multiple.
    int answerType;
    // 0 labels the answers 1, 2 and so on, 1 labels them A, B, so the text in correct has to use
    // the same labels.
    int titleType;
    double point;
    // At most six, the number of setters Make can pick from.
    std::vector<const char*> answers;
    const char* correct;
    const char* question = "Which one?";
    QString thumbnail = {};
};
// One stored answer. Like Quiz it only points at its strings, which must therefore outlive the
// call of Make. A single choice is a label and a space, "A ", while several are joined, "AB".
struct Given {
    const char* date;
    int classID;
    int pen;
    const char* answer;
};

class LearningReportTest : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        m_path = Data() + "/votes.db";
    }
    void TearDown() override
    {
        m_classes.reset();
        m_votes.reset();
        ManagerFixture::TearDown();
    }
    // Class 1 "Maths" of five students on pens 1 to 5 (pen 1 shared by three), class 2 empty.
    void Make(const std::vector<Quiz>& quizzes, const std::vector<Given>& answers)
    {
        // A link row is class, student, pen. Answers are stored without regard to these links, so
        // a test can add answers of class 2 or of pens 4 and 5, which no student holds.
        MakeDatabase(m_path, {{1, "Maths"}, {2, "Art"}},
            {{1, "Ann", "Lee", ""}, {2, "Bo", "Ma", ""}, {3, "Cy", "Ng", ""}, {4, "Di", "Ox", ""},
                {5, "Ed", "Po", ""}},
            {{1, 1, 1}, {1, 2, 1}, {1, 3, 1}, {1, 4, 2}, {1, 5, 3}});
        CDbSQLite db;
        ASSERT_TRUE(db.Open(m_path));
        DataAccess::CDAODLLQuizInfo quizInfo(&db);
        for (const Quiz& q : quizzes) {
            QuizRecord record;
            record.SetDate(QString::fromUtf8(q.date));
            record.SetAnswerType(q.answerType);
            record.SetAnswerTitleType(q.titleType);
            record.SetPoint(q.point);
            record.SetQuestion(QString::fromUtf8(q.question));
            record.SetThumbnail(q.thumbnail);
            // Member pointers let the loop fill the answers by index; a seventh answer would read
            // past the array.
            const std::array setters{&QuizRecord::SetAnswer1, &QuizRecord::SetAnswer2,
                &QuizRecord::SetAnswer3, &QuizRecord::SetAnswer4, &QuizRecord::SetAnswer5,
                &QuizRecord::SetAnswer6};
            for (size_t i = 0; i < q.answers.size(); ++i)
                (record.*setters[i])(QString::fromUtf8(q.answers[i]));
            record.SetCorrectAnswer(QString::fromUtf8(q.correct));
            ASSERT_TRUE(quizInfo.Insert(record));
        }
        DataAccess::CDAODLLAnswerInfo answerInfo(&db);
        for (const Given& a : answers) {
            AnswerRecord record;
            record.SetDate(QString::fromUtf8(a.date));
            record.SetClassID(a.classID);
            record.SetPenID(a.pen);
            record.SetAnswer(QString::fromUtf8(a.answer));
            ASSERT_TRUE(answerInfo.Insert(record));
        }
        db.Close();
        m_classes = DataAccess::NewFactoryDLLClassSQLite();
        m_votes = DataAccess::NewFactoryDLLLearnReportSQLite();
        ASSERT_TRUE(m_classes->Open(m_path, QStringLiteral("classes")));
        ASSERT_TRUE(m_votes->Open(m_path, QStringLiteral("votes")));
    }
    // The fixture keeps ownership. Both pointers are null until Make has run, and a copy must not
    // be used after TearDown.
    LearningReport::Sources Sources() const { return {m_classes.get(), m_votes.get()}; }
    // n votes of class 1 whose correct answer "A " pens 1 and 2 of three gave.
    static void Votes(int n, std::vector<Quiz>& quizzes, std::vector<Given>& answers)
    {
        // Quiz and Given hold bare char pointers, so the strings have to outlive this call and are
        // static. The next call clears them, which makes lists filled earlier unusable.
        static std::vector<std::string> dates;
        dates.clear();
        // All strings are in place before the next loop takes their addresses, because a growing
        // vector would move them. Starting at minute 10 keeps the dates at fourteen digits: i = 0
        // gives 20120223101000.
        for (int i = 0; i < n; ++i)
            dates.push_back("2012022310" + std::to_string(10 + i) + "00");
        for (const std::string& date : dates) {
            quizzes.push_back({date.c_str(), 0, 1, 10, {"x", "y"}, "A "});
            for (int pen = 1; pen <= 3; ++pen)
                answers.push_back({date.c_str(), 1, pen, pen < 3 ? "A " : "B "});
        }
    }

    QString m_path;
    std::unique_ptr<DataAccess::CFactoryClassResource> m_classes;
    std::unique_ptr<DataAccess::CFactoryLearnReportResource> m_votes;
};

TEST_F(LearningReportTest, TheCorrectFractionCountsWholeAnswerTexts)
{
    // d1 has a question and answers from two classes, d2 an answer but no question, and d3 allows
    // several answers; d9 is nowhere.
    Make({{"d1", 0, 0, 10, {"a", "b"}, "1 "}, {"d3", 1, 0, 10, {"a", "b"}, "12"}},
        {{"d1", 1, 1, "1 "}, {"d1", 1, 2, "1 "}, {"d1", 1, 3, "2 "}, {"d1", 2, 1, "2 "}, {"d2", 1, 1, "1 "},
            {"d3", 1, 1, "12"}, {"d3", 1, 2, "1"}});
    const struct {
        int classID;
        const char* date;
        float fraction;
        const char* text;
    } cases[] = {
        {1, "d1", 2.0f / 3, "2/3"}, // mixed answers of the class only
        {2, "d1", 0.0f, "0/1"}, {1, "d2", 0.0f, "0/0"}, // no question row
        {1, "d9", 0.0f, "0/0"}, // no answer
        {1, "d3", 0.5f, "1/2"}, // several answers: only the same text counts
    };
    for (const auto& c : cases) {
        QString text;
        // The fraction is returned and the text comes out through the pointer. With nothing to
        // count the result has to be 0 and "0/0"; a plain 0 / 0 would be NaN and fail the
        // comparison.
        EXPECT_FLOAT_EQ(LearningReport::ClassCorrectFraction(*m_votes, c.classID, c.date, &text), c.fraction)
            << c.date;
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.date;
    }
}

TEST_F(LearningReportTest, TheClassChartDrawsABarPerVoteOverItsGrid)
{
    std::vector<Quiz> quizzes;
    std::vector<Given> answers;
    Votes(7, quizzes, answers);
    Make(quizzes, answers);
    const auto chart = LearningReport::DrawClassChart(Sources(), 1, QStringLiteral("Maths"));
    ASSERT_TRUE(chart);
    // The width is 30 + 110 x 7 = 800. The axis labels have a canvas of their own, 40 pixels wide
    // and just as high.
    EXPECT_EQ(chart->main.size(), QSize(800, 448));
    EXPECT_EQ(chart->side.size(), QSize(40, 448));
    EXPECT_EQ(chart->scrollMax, 6);
    EXPECT_EQ(chart->scrollPage, 5);
    ASSERT_EQ(chart->lines.size(), 9u);
    EXPECT_EQ(chart->lines[0], QStringLiteral("Class: Maths"));
    EXPECT_EQ(chart->lines[1], QStringLiteral("Question No.;Percentage;Fraction;"));
    EXPECT_EQ(chart->lines[2], QStringLiteral("Q1;66.7%;_2/3;"));
    const QImage& main = chart->main;
    // 2 of 3: the bar stands from y = 150 to 360.
    EXPECT_EQ(main.pixel(50, 152), 0xFFFF0000u);
    EXPECT_EQ(main.pixel(50, 355), 0xFFFF0000u);
    EXPECT_EQ(main.pixel(50, 140), 0xFFFFFFFFu);
    EXPECT_EQ(main.pixel(160, 200), 0xFF00FF00u);
    EXPECT_EQ(main.pixel(30 + 110 * 6 + 10, 200), 0xFFFF0000u) << "the seventh column takes the first colour";
    EXPECT_EQ(main.pixel(120, 110), 0xFF808080u) << "grid";
    EXPECT_NE(main.pixel(100, 362), 0xFFFFFFFFu) << "base line";
    // The axis labels stand right of x = 5 beside their lines.
    bool ink = false;
    // Which pixels a label inks depends on the font, so one dark pixel in the row is enough.
    for (int x = 5; x < 40; ++x)
        ink = ink || qGray(chart->side.pixel(x, 50)) < 128;
    EXPECT_TRUE(ink);
}

TEST_F(LearningReportTest, TheClassChartWidthAndEmptyState)
{
    // The canvas does not get narrower than 614: three votes need only 30 + 330 = 360, six need
    // 690 and get it.
    for (const auto& [n, width, gridEnd] : {std::tuple{3, 614, 360}, std::tuple{6, 690, 690}}) {
        std::vector<Quiz> quizzes;
        std::vector<Given> answers;
        Votes(n, quizzes, answers);
        // Make writes to the same path in each pass, so the fixture is taken down and set up by
        // hand in between. The lists filled above survive this, as they point into the static
        // dates.
        TearDown();
        SetUp();
        Make(quizzes, answers);
        const auto chart = LearningReport::DrawClassChart(Sources(), 1, QStringLiteral("Maths"));
        ASSERT_TRUE(chart);
        EXPECT_EQ(chart->main.width(), width);
        EXPECT_EQ(chart->lines.size(), size_t(n + 2));
        EXPECT_EQ(chart->main.pixel(gridEnd - 1, 290), 0xFF808080u);
        // For six votes x = 691 is outside the 690-pixel picture, so there is nothing to probe.
        if (gridEnd + 1 < width)
            EXPECT_EQ(chart->main.pixel(gridEnd + 1, 290), 0xFFFFFFFFu) << "the grid ends at 110 n + 30";
    }
    // Uses the database of the last pass, whose six votes belong to class 1; class 2 must not show
    // them.
    const auto empty = LearningReport::DrawClassChart(Sources(), 2, QStringLiteral("Art"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->main.size(), QSize(614, 448));
    EXPECT_EQ(empty->main.pixel(300, 200), qRgb(243, 243, 243));
    EXPECT_EQ(empty->side.pixel(20, 50), qRgb(243, 243, 243));
    EXPECT_EQ(empty->scrollMax, 0);
    EXPECT_TRUE(empty->lines.empty());
}

TEST_F(LearningReportTest, TheGroupReportTotalsDivideByEveryVoteOfThePen)
{
    // Pen 1 answers three votes: one right, one wrong, and one of April that has no question and
    // so no row. The class averages are 3 of 5 = 60.0% and 2 of 3 = 66.7%; the average score is
    // that share of the points, 6.0 of 10 and 3.3 of 5.
    Make({{"20120223100103", 0, 1, 10, {"a", "b"}, "A "}, {"20120301090000", 1, 1, 5, {"a", "b"}, "AB"}},
        {{"20120223100103", 1, 1, "A "}, {"20120223100103", 1, 2, "A "}, {"20120223100103", 1, 3, "A "},
            {"20120223100103", 1, 4, "B "}, {"20120223100103", 1, 5, "B "}, {"20120301090000", 1, 1, "A"},
            {"20120301090000", 1, 2, "AB"}, {"20120301090000", 1, 3, "AB"}, {"20120401090000", 1, 1, "A "}});
    const LearningReport::GroupReport report
        = LearningReport::BuildGroupReport(Sources(), 1, QStringLiteral("Maths"), 1);
    ASSERT_EQ(report.rows.size(), 3u) << "two shown votes and the total";
    EXPECT_EQ(report.dates.size(), 3u);
    const std::array<QString, 10> first{
        "", "1", "Single", "A ", "A ", "10.0", "60.0%", "10.0", "6.0", "2012/02/23"};
    EXPECT_EQ(report.rows[0], first);
    const std::array<QString, 10> second{
        "", "2", "Multiple", "AB", "A", "5.0", "66.7%", "0.0", "3.3", "2012/03/01"};
    EXPECT_EQ(report.rows[1], second);
    // The vote without a question counts in the divisor: (0.6 + 0.667) / 3 and 1.267 x 15 / 3.
    const std::array<QString, 10> total{"", "Total", "", "", "", "15.0", "42.2%", "10.0", "6.3", ""};
    // The total 6.3 comes from the averages and is not the sum of its column, which would be 9.3.
    EXPECT_EQ(report.rows[2], total);
    // The text form drops the empty first cell and names all three students who share pen 1. Blank
    // cells of the total become a space, but its missing date stays empty, hence the two
    // semicolons at the end.
    const std::vector<QString> lines{"Class Name: Maths", "Pen Number: 1", "Student: Ann Lee; Bo Ma; Cy Ng",
        "Question No;Question Type;Correct Answer;Group Response;Point;Class Average;Score;Class Average "
        "Score;Date;",
        "Q1;Single;A ;A ;10.0;60.0%;10.0;6.0;2012/02/23;", "Q2;Multiple;AB;A;5.0;66.7%;0.0;3.3;2012/03/01;",
        "Total; ; ; ;15.0;42.2%;10.0;6.3;;"};
    EXPECT_EQ(report.lines, lines);

    EXPECT_TRUE(LearningReport::BuildGroupReport(Sources(), 1, QStringLiteral("Maths"), -1).rows.empty());
    EXPECT_TRUE(LearningReport::BuildGroupReport(Sources(), 1, QStringLiteral("Maths"), 7).lines.empty());
}

TEST_F(LearningReportTest, TheQuestionChartCentresItsBarsAndMarksCorrectAnswers)
{
    Make({{"d1", 0, 1, 10, {"w", "x", "y", "z"}, "B "}, {"d2", 1, 0, 10, {"p", "q"}, "12"}},
        {{"d1", 1, 1, "B "}, {"d1", 1, 2, "B "}, {"d1", 1, 3, "A "}, {"d1", 1, 4, "C "}, {"d2", 1, 1, "12"},
            {"d2", 1, 2, "2"}});
    // A solid colour that no bar uses lets a single pixel prove the check mark.
    QImage check(16, 16, QImage::Format_ARGB32);
    check.fill(0xFF112233);
    const auto single = LearningReport::DrawQuestionReport(Sources(), 1, "d1", 614, check);
    ASSERT_TRUE(single);
    const QImage& chart = single->side;
    EXPECT_EQ(chart.size(), QSize(1000, 218));
    EXPECT_EQ(single->main.width(), 596);
    EXPECT_GE(single->main.height(), 198);
    // Four answers: L = 90, grid from 130 to 490, bars at 150, 240, 330, 420.
    EXPECT_EQ(chart.pixel(135, 20), 0xFF808080u);
    EXPECT_EQ(chart.pixel(125, 20), 0xFFFFFFFFu);
    EXPECT_EQ(chart.pixel(495, 20), 0xFFFFFFFFu);
    // A bar's top is at 170 - 150 x share: 132.5 for a quarter, 95 for a half, 20 for all. The bar
    // runs on below 170, which is why an answer nobody chose still shows.
    EXPECT_EQ(chart.pixel(160, 170), 0xFFFF0000u) << "A: one of four";
    EXPECT_EQ(chart.pixel(160, 125), 0xFFFFFFFFu) << "A: top at 132.5";
    EXPECT_EQ(chart.pixel(250, 100), 0xFF00FF00u) << "B: two of four, top at 95";
    EXPECT_EQ(chart.pixel(265, 85), 0xFF112233u) << "the check mark over the correct answer";
    // The same spot as for B, relative to the bar: 25 right of its left edge and 10 above its top.
    EXPECT_EQ(chart.pixel(355, 122), 0xFFFFFFFFu) << "no check mark over C";
    EXPECT_EQ(chart.pixel(430, 175), 0xFFFFFF00u) << "D: none chose it, a 10-pixel bar";

    // Several answers per pen count answers containing the label: 1 twice, 2 twice of two.
    const auto several = LearningReport::DrawQuestionReport(Sources(), 1, "d2", 614, check);
    // Two columns fewer free 180 pixels, half of them on the left, so L grows from 90 to 180 and
    // the bars stay centred.
    ASSERT_TRUE(several);
    // Two answers: L = 180, bars at 240 (half, top at 95) and 330 (all, top at 20).
    EXPECT_EQ(several->side.pixel(245, 100), 0xFFFF0000u);
    EXPECT_EQ(several->side.pixel(245, 90), 0xFFFFFFFFu);
    EXPECT_EQ(several->side.pixel(335, 25), 0xFF00FF00u);

    // Without a question both canvases still come back, in the grey of the empty state and with
    // nothing to scroll.
    const auto none
        = LearningReport::DrawQuestionReport(Sources(), 1, LearningReport::kNoQuestion, 614, check);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->main.size(), QSize(596, 198));
    EXPECT_EQ(none->main.pixel(10, 10), qRgb(243, 243, 243));
    EXPECT_EQ(none->side.pixel(500, 100), qRgb(243, 243, 243));
    EXPECT_EQ(none->verticalMax, 0);
}

TEST_F(LearningReportTest, AWidePagePictureScrollsTheQuestionPanel)
{
    QImage page(800, 300, QImage::Format_ARGB32);
    page.fill(0xFF0000AA);
    const QString picture = Data() + "/page.png";
    ASSERT_TRUE(page.save(picture));
    Make({{"d1", 0, 0, 10, {"a", "b"}, "1 ", "What is it?", picture}}, {{"d1", 1, 1, "1 "}});
    // No check mark picture is given although answer 1 is correct; the report has to be drawn all
    // the same.
    const auto report = LearningReport::DrawQuestionReport(Sources(), 1, "d1", 614, QImage());
    ASSERT_TRUE(report);
    EXPECT_EQ(report->main.width(), 800);
    // The picture is some 200 pixels wider than the panel, which makes 20 steps of 10 pixels.
    EXPECT_EQ(report->horizontalMax, 20);
    EXPECT_GT(report->main.height(), 300);
    // The canvas holds more than the 300-pixel picture and its height can vary with the font, so
    // the limit is worked out from the height that came back.
    EXPECT_EQ(report->verticalMax, (report->main.height() - 200) / 10);
    EXPECT_EQ(report->main.pixel(400, 150), 0xFF0000AAu);
}

TEST(ReportSelectorTest, NavigationAndFolderHistory)
{
    using ReportSelector::Enabled;
    // The flags stand for first, previous, next and last. A list of none or one leaves nowhere to
    // go, while a longer list with nothing selected enables all four.
    const struct {
        int count, current;
        Enabled enabled;
    } cases[] = {
        {0, -1, {}},
        {1, 0, {}},
        {3, 0, {false, false, true, true}},
        {3, 1, {true, true, true, true}},
        {3, 2, {true, true, false, false}},
        {3, -1, {true, true, true, true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReportSelector::NavigationEnabled(c.count, c.current), c.enabled)
            << c.count << " " << c.current;
    using ReportSelector::Navigate;
    using ReportSelector::Step;
    // From -1, Next gives -1 + 1 = 0. At either end a step stays where it is and does not wrap
    // round.
    EXPECT_EQ(Navigate(Step::Next, 3, -1), 0);
    EXPECT_EQ(Navigate(Step::Last, 3, -1), 2);
    EXPECT_EQ(Navigate(Step::Previous, 3, 0), 0);
    EXPECT_EQ(Navigate(Step::Next, 3, 2), 2);
    EXPECT_EQ(Navigate(Step::First, 3, 2), 0);

    QStringList history;
    // Neither the repeated folder nor the empty one may add an entry. In the eighth pass trimming
    // finds seven entries and drops the oldest, /f0, before /f7 joins. Remembering alone sets no
    // limit, so the extra folder after the loop makes eight.
    for (int i = 0; i < 8; ++i) {
        ReportSelector::TrimFolderHistory(history);
        ReportSelector::RememberFolder(history, QStringLiteral("/f%1").arg(i));
        ReportSelector::RememberFolder(history, QStringLiteral("/f%1").arg(i));
        ReportSelector::RememberFolder(history, QString());
    }
    EXPECT_EQ(history.size(), 7);
    EXPECT_EQ(history.front(), QStringLiteral("/f1"));
    ReportSelector::RememberFolder(history, QStringLiteral("/F1"));
    EXPECT_EQ(history.size(), 8) << "folders compare case-sensitively";
}

TEST(ReportExportTest, TypesFormatsAndPaths)
{
    using namespace ReportExport;
    // The argument is the report kind: 0 is the class chart and 1 the group table, which has no
    // picture to offer.
    EXPECT_EQ(TypesOffered(0), (std::vector<Type>{kImage, kExcel, kText}));
    EXPECT_EQ(TypesOffered(1), (std::vector<Type>{kExcel, kText}));
    EXPECT_EQ(TypesOffered(2), (std::vector<Type>{kImage}));
    EXPECT_EQ(TypesOffered(3), (std::vector<Type>{kImage, kExcel, kText}));
    EXPECT_EQ(Formats(kImage)[DefaultFormat(kImage)], QStringLiteral("jpg"));
    EXPECT_EQ(Formats(kExcel), (QStringList{"xlsx", "xls"}));
    EXPECT_FALSE(OkEnabled("/tmp", "a", false));
    EXPECT_FALSE(OkEnabled("", "a", true));
    EXPECT_FALSE(OkEnabled("/tmp", "", true));
    EXPECT_TRUE(OkEnabled("/tmp", "a", true));
    // A closing slash is added only where it is missing, and an empty folder falls back to
    // Management under the documents folder.
    EXPECT_EQ(ExportFolder("/tmp/x", "/home/d/boardapp"), QStringLiteral("/tmp/x/"));
    EXPECT_EQ(ExportFolder("/tmp/x/", "/home/d/boardapp"), QStringLiteral("/tmp/x/"));
    EXPECT_EQ(ExportFolder("", "/home/d/boardapp"), QStringLiteral("/home/d/boardapp/Management/"));
    for (const char* bad : {"../up", "a/b", "a\\b", ".."})
        EXPECT_FALSE(FileNameAllowed(bad)) << bad;
    EXPECT_TRUE(FileNameAllowed("report 1.v2"));
}

class ReportWriterTest : public ManagerFixture { };

TEST_F(ReportWriterTest, PicturesTextAndWorkbooksReadBack)
{
    using namespace ReportExport;
    QImage picture(120, 80, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    // The painter is a temporary, so painting has ended before the picture is saved.
    QPainter(&picture).fillRect(0, 0, 60, 80, Qt::red);
    // The second name is what the reader reports: jpg is called jpeg there, and the unknown xyz is
    // written as JPEG too. The colour limits below are loose because JPEG is lossy.
    for (const auto& [format, read] :
        {std::pair{"png", "png"}, std::pair{"bmp", "bmp"}, std::pair{"gif", "gif"}, std::pair{"tiff", "tiff"},
            std::pair{"jpg", "jpeg"}, std::pair{"xyz", "jpeg"}}) {
        const QString path = Data() + "/p." + format;
        ASSERT_EQ(WritePicture(picture, path, format), Written::Ok) << format;
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), QByteArray(read)) << format;
        const QImage back = reader.read();
        EXPECT_EQ(back.size(), picture.size()) << format;
        EXPECT_GT(qRed(back.pixel(10, 10)), 200) << format;
        EXPECT_LT(qGreen(back.pixel(10, 10)), 60) << format;
    }

    const QString text = Data() + "/r.txt";
    ASSERT_EQ(WriteText({"Class: Maths", "Q1;60.0%;_3/5;"}, text), Written::Ok);
    const std::string bytes = ReadFile(text);
    // The file is UTF-16 without a byte order mark, its lines end in CR LF, and each semicolon is
    // followed by a space.
    const QString expected = QStringLiteral("Class: Maths\r\nQ1; 60.0%; _3/5; \r\n");
    EXPECT_EQ(
        bytes, std::string(reinterpret_cast<const char*>(expected.utf16()), size_t(expected.size()) * 2));

    const std::vector<QString> chart{"Class: Maths", "Question No.;Percentage;Fraction;", "Q1;60.0%;_3/5;"};
    const QString xlsx = Data() + "/c.xlsx";
    ASSERT_EQ(WriteWorkbook(0, chart, &picture, xlsx, "xlsx"), Written::Ok);
    const WorkbookRead book = ReadWorkbook(xlsx);
    ASSERT_TRUE(book.workbook) << book.error.toStdString();
    const Worksheet& sheet = book.workbook->sheets.at(0);
    // Lines become rows and semicolons split them into cells, both counted from 0, so the first
    // vote is in row 2.
    EXPECT_EQ(sheet.Cell(0, 0).text, QStringLiteral("Class: Maths"));
    EXPECT_EQ(sheet.Cell(2, 1).text, QStringLiteral("60.0%"));
    EXPECT_EQ(sheet.Cell(2, 2).text, QStringLiteral("_3/5"));
    EXPECT_FALSE(QFile::exists(Data() + "/_c.jpg")) << "the temporary picture goes";
    // A zip stores its entry names uncompressed, so the path can be searched for in the raw bytes.
    std::string zip = ReadFile(xlsx);
    EXPECT_NE(zip.find("xl/media/"), std::string::npos) << "the chart picture is in the workbook";

    const QString xls = Data() + "/c.xls";
    ASSERT_EQ(WriteWorkbook(0, chart, &picture, xls, "xls"), Written::Ok);
    const WorkbookRead old = ReadWorkbook(xls);
    ASSERT_TRUE(old.workbook) << old.error.toStdString();
    EXPECT_EQ(old.workbook->sheets.at(0).name, QStringLiteral("Report"));
    // The xls form leaves out the class line: the headings are row 0 and the first vote row 1, one
    // higher than in the xlsx.
    EXPECT_EQ(old.workbook->sheets.at(0).Cell(0, 0).text, QStringLiteral("Question No"));
    EXPECT_EQ(old.workbook->sheets.at(0).Cell(1, 2).text, QStringLiteral("3/5")) << "underscores removed";

    const std::vector<QString> group{"Class Name: Maths", "Pen Number: 1", "Student: Ann Lee",
        "Question No;Question Type;Correct Answer;Group Response;Point;Class Average;Score;Class Average "
        "Score;Date;",
        "Q1;Single;A ;A ;10.0;60.0%;10.0;6.0;2012/02/23;", "Total; ; ; ;10.0;60.0%;10.0;6.0;;"};
    ASSERT_EQ(WriteWorkbook(1, group, nullptr, xls, "xls"), Written::Ok);
    // Copied by value, because the workbook read here is a temporary that ends with the statement.
    const Worksheet groupSheet = ReadWorkbook(xls).workbook->sheets.at(0);
    EXPECT_EQ(groupSheet.name, QStringLiteral("Group_Report"));
    EXPECT_EQ(groupSheet.Cell(1, 8).text, QStringLiteral("2012/02/23"));
    ASSERT_EQ(WriteWorkbook(1, group, nullptr, xlsx, "xlsx"), Written::Ok);
    const Worksheet groupX = ReadWorkbook(xlsx).workbook->sheets.at(0);
    EXPECT_EQ(groupX.Cell(2, 0).text, QStringLiteral("Student: Ann Lee"));
    EXPECT_EQ(groupX.Cell(4, 8).text, QStringLiteral("2012/02/23")) << "the first vote in row 5";

    // A folder nobody may write into.
    const QString locked = Data() + "/locked";
    std::filesystem::create_directories(locked.toStdString());
    std::filesystem::permissions(
        locked.toStdString(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Root may write whatever the permission bits say, so the refusal cannot be provoked there.
    if (::geteuid() != 0) {
        EXPECT_EQ(WriteText(chart, locked + "/r.txt"), Written::Permission);
        EXPECT_EQ(WritePicture(picture, locked + "/r.png", "png"), Written::Permission);
    }
    std::filesystem::permissions(locked.toStdString(), std::filesystem::perms::owner_all);
}

} // namespace

namespace {

// Puts a recorder in place of the message boxes. It answers m_answer, Yes unless a test changes
// it, and is taken out in TearDown because it captures this.
class ExportDialogTest : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString& caption, UINT) {
            m_boxes << caption + ": " + text;
            return m_answer;
        });
    }
    void TearDown() override
    {
        SetMessageBoxPresenter({});
        ManagerFixture::TearDown();
    }
    QStringList m_boxes;
    int m_answer = IDYES;
};

TEST_F(ExportDialogTest, OkWaitsForFolderNameAndTypeAndAnExistingFileIsReplacedOnlyOnYes)
{
    // Kind 1 offers Excel and text only. The history is passed with the oldest folder first.
    CExportReport dialog(1, {"/old", "/newer"}, Data());
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.FolderBox().GetLBText(0), "/newer") << "the newest folder first";
    ASSERT_EQ(dialog.TypeBox().GetCount(), 2);
    EXPECT_EQ(dialog.TypeBox().GetLBText(0), "Excel");
    CWnd* ok = dialog.GetDlgItem(IDOK);
    dialog.FileNameEdit().SetWindowText("report");
    dialog.FolderBox().SetWindowText(Data());
    // Text or a selection set by code raises no notice from a combo box, so the handler a user
    // would trigger is called by hand, here and for the type. The file name edit needs no such
    // call.
    dialog.OnFolderEditChange();
    EXPECT_FALSE(ok->IsWindowEnabled()) << "no type chosen yet";
    dialog.TypeBox().SetCurSel(1);
    dialog.OnExportTypeChange();
    EXPECT_EQ(dialog.ExportType(), ReportExport::kText);
    EXPECT_EQ(dialog.FormatBox().GetLBText(dialog.FormatBox().GetCurSel()), "txt");
    EXPECT_TRUE(ok->IsWindowEnabled());
    dialog.FileNameEdit().SetWindowText("");
    EXPECT_FALSE(ok->IsWindowEnabled());
    dialog.FileNameEdit().SetWindowText("../report");
    dialog.OnOK();
    EXPECT_EQ(m_boxes.size(), 1) << "a name that leaves the folder is refused";
    dialog.FileNameEdit().SetWindowText("report");
    dialog.OnOK();
    EXPECT_EQ(dialog.GetDestinationFolder(), Data());

    const QString path = Data() + "/report.txt";
    dialog.Export(nullptr, {"one"});
    // "one" and CR LF are 5 characters of two bytes.
    EXPECT_EQ(ReadFile(path).size(), 10u);
    m_boxes.clear();
    m_answer = IDNO;
    dialog.Export(nullptr, {"two;lines"});
    EXPECT_EQ(m_boxes,
        QStringList{"Quor+ Management System: The file report.txt already exists. Do you want to "
                    "replace this existing file?"});
    EXPECT_EQ(ReadFile(path).size(), 10u) << "kept on No";
    m_answer = IDYES;
    dialog.Export(nullptr, {"two;lines"});
    // "two; lines" with its added space and CR LF is 12 characters, 24 bytes.
    EXPECT_EQ(ReadFile(path).size(), 24u) << "replaced on Yes";
    dialog.DestroyWindow();

    // Kind 0 offers image, Excel and text, so index 2 below is text. The documents folder does not
    // exist, so the Management folder under it cannot either.
    CExportReport nowhere(0, {}, Data() + "/missing");
    ASSERT_TRUE(nowhere.Create());
    nowhere.FileNameEdit().SetWindowText("r");
    nowhere.TypeBox().SetCurSel(2);
    nowhere.OnExportTypeChange();
    nowhere.OnOK();
    m_boxes.clear();
    nowhere.Export(nullptr, {"one"});
    EXPECT_EQ(m_boxes, QStringList{"Quor+ Management System: Destination folder path is invalid"})
        << "an empty folder is the documents' Management folder, which is not there";
    nowhere.DestroyWindow();
}

} // namespace
