// The class database holder over real SQLite files in a folder of the test's own.
#include "classdb/DAOClassFolderInfoBase.h"
#include "classdb/DAOClassInfoBase.h"
#include "classdb/DAOStudentInfoBase.h"
#include "classdb/DbSQLite.h"
#include "classdb/FactoryClassResource.h"
#include "platform/base/AtomicFile.h"
#include "whiteboard/response/database/CManagementDB.h"

#include <QFile>
#include <gmock/gmock.h>
#include <unistd.h>

namespace {

using ::testing::ElementsAre;

// Gives each test a new temporary folder, root_, that TearDown deletes with its contents. The
// holder works in folder_, a subfolder that SetUp names but does not create, and the class
// databases lie beside it in root_, so a chosen path points outside the holder's own folder.
class ManagementDBTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X's in place, so the pattern must be a mutable string and
        // root_ may be taken from it only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "classdbholder-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        folder_ = root_ / "boardapp";
    }
    void TearDown() override
    {
        // The error_code overload does not throw, so a failed removal cannot end the test program
        // from TearDown.
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }

    static QString Text(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }
    std::string Recorded() const { return fileText(folder_ / "CurDBPath.ini"); }
    // An unreadable file gives the marker "<missing>" and an empty one gives "", so a failed
    // comparison shows which of the two happened.
    static std::string fileText(const std::filesystem::path& path)
    {
        std::string bytes;
        return readWholeFile(path, bytes) == FileRead::Read ? bytes : "<missing>";
    }
    void Choose(const std::string& line)
    {
        // The path tests call this before a holder exists, when folder_ is not on disk yet.
        // Creating a folder that is already there is no error.
        std::filesystem::create_directories(folder_);
        ASSERT_TRUE(writeFileAtomically(folder_ / "CurManagementDBPath.ini", line));
    }

    // A class database as the class manager writes it: class 7 "Maths" with three students,
    // two of them on pen 4, and class 9 "Art".
    std::filesystem::path MakeClassDatabase(const std::string& name)
    {
        const std::filesystem::path file = root_ / name;
        auto factory = DataAccess::NewFactoryDLLClassSQLite();
        EXPECT_TRUE(factory->CreateDatabase(Text(file)));
        auto classes = factory->CreateClassFolderDAO();
        auto members = factory->CreateClassInfoDAO();
        auto students = factory->CreateStudentDAO();
        EXPECT_TRUE(classes->CreateTable() && members->CreateTable() && students->CreateTable());
        // The order of insertion matters: the tests expect Maths at index 0 and Art at index 1 of
        // the class list.
        for (const auto& [id, className] : {std::pair{7, "Maths"}, std::pair{9, "Art"}}) {
            ClassFolderRecord record;
            record.SetClassID(id);
            record.SetClassName(className);
            EXPECT_TRUE(classes->Insert(record));
        }
        struct Student {
            int id;
            const char* first;
            const char* last;
            int pen;
        };
        // Students 1 and 2 share pen 4 and student 3 has pen 5. The pen test's expected names and
        // counts depend on these rows.
        for (const Student& s :
            {Student{1, "Ann", "Lee", 4}, Student{2, "Bo", "Kim", 4}, Student{3, "Cy", "Ode", 5}}) {
            StudentRecord student;
            student.SetStudentID(s.id);
            student.SetFirstName(QString::fromUtf8(s.first));
            student.SetLastName(QString::fromUtf8(s.last));
            EXPECT_TRUE(students->Insert(student));
            // A seat ties a student to a class and a pen, while the names are in the student
            // record, so finding names by pen needs both tables. Class 9 gets no seat, which makes
            // it the empty class of the pen test.
            ClassInfoRecord seat;
            seat.SetClassID(7);
            seat.SetStudentID(s.id);
            seat.SetPenID(s.pen);
            EXPECT_TRUE(members->Insert(seat));
        }
        return file;
    }

    static std::vector<std::string> Tables(const std::filesystem::path& file)
    {
        // Reads the file through a connection of its own, so the check does not rest on what the
        // holder reports. A file that does not open gives an empty list, which fails the
        // comparison with the five tables.
        CDbSQLite db;
        std::vector<std::string> tables;
        if (!db.Open(Text(file)))
            return tables;
        // Sorting by name fixes the order, as ElementsAre compares position by position.
        auto statement = db.Prepare(u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
        while (statement->Step())
            tables.push_back(statement->ValueString(0).toStdString());
        return tables;
    }

    std::filesystem::path root_;
    std::filesystem::path folder_;
};

struct ChoiceCase {
    // Becomes the suffix of the test's name, so it must be unique among the cases and hold no
    // spaces or punctuation.
    const char* name;
    // The path file's text: null for none; "<db>" stands for the class manager's database,
    // "<long>" for a path to it over 512 bytes long, "<root>" for the folder holding both and
    // a file that is no database.
    const char* pathFile;
    bool opensTheChoice;
};

class PathChoiceTest : public ManagementDBTest, public ::testing::WithParamInterface<ChoiceCase> { };

// Writes one form of the path file, opens the holder and checks which database it took. The chosen
// database exists in each case, so a fall back to the default comes from the path file's text and
// not from a lack of the database.
TEST_P(PathChoiceTest, TheClassManagersChoiceOpensElseTheDefaultWhichIsRecorded)
{
    const ChoiceCase& c = GetParam();
    const std::filesystem::path chosen = MakeClassDatabase("chosen.db");
    ASSERT_TRUE(writeFileAtomically(root_ / "foreign.db", "some other file"));
    // Null leaves the path file out altogether, while "" writes an empty one; the two are separate
    // cases.
    if (c.pathFile) {
        std::string line = c.pathFile;
        // Repeated slashes count as one in a POSIX path, so this long line still names the real
        // chosen.db and its length is the sole reason to refuse it.
        if (line == "<long>")
            line = root_.string() + std::string(kChosenPathBytes, '/') + "chosen.db";
        // The temporary folder's name is known only at run time, so the case table holds
        // placeholders that are replaced here.
        if (const size_t at = line.find("<db>"); at != std::string::npos)
            line.replace(at, 4, chosen.string());
        if (const size_t at = line.find("<root>"); at != std::string::npos)
            line.replace(at, 6, root_.string());
        Choose(line);
    }
    CManagementDB db(folder_);
    // Falling back counts as success too: the result is Opened in all cases, and the path tells
    // which database it was.
    EXPECT_EQ(db.OpenCurrent(), CManagementDB::OpenResult::Opened);
    const std::filesystem::path expected = c.opensTheChoice ? chosen : db.DefaultDatabasePath();
    EXPECT_EQ(Recorded(), expected.string()) << "the path alone, no line end";
    EXPECT_EQ(db.CurrentPath(), Text(expected));
    // The class manager's database holds two classes and a newly made default holds none, so the
    // count shows that the data, too, comes from the expected file.
    EXPECT_EQ(db.GetClassNames().size(), c.opensTheChoice ? 2 : 0);
    // The default is made whichever opens.
    EXPECT_THAT(Tables(db.DefaultDatabasePath()),
        ElementsAre("AnswerInfo", "ClassFolderInfo", "ClassInfo", "QuizInfo", "StudentInfo"));
}

INSTANTIATE_TEST_SUITE_P(Files, PathChoiceTest,
    ::testing::Values(ChoiceCase{"NoPathFile", nullptr, false}, ChoiceCase{"Empty", "", false},
        ChoiceCase{"FirstLineOfTwo", "<db>\r\nsecond line", true}, ChoiceCase{"WithoutLineEnd", "<db>", true},
        ChoiceCase{"MissingFile", "/nowhere/deleted.db", false},
        // A cut line could name another file: the whole line is refused, though it names one.
        ChoiceCase{"LongerThan512Bytes", "<long>", false},
        ChoiceCase{"NoDatabase", "<root>/foreign.db", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Tells the reader's three outcomes apart: the path, an empty string for a line that is too long,
// and nullopt when there is no path file.
TEST_F(ManagementDBTest, ThePathLimitIs512BytesOfTheLine)
{
    const std::string exact(kChosenPathBytes, 'a');
    // The file is two bytes over the limit here and is still accepted, because the CR and LF do
    // not count towards the path.
    Choose(exact + "\r\n");
    EXPECT_EQ(ReadChosenDatabasePath(folder_), QString::fromStdString(exact));
    // One byte more gives an empty string rather than the first kChosenPathBytes bytes, as a
    // shortened path could name some other file.
    Choose(exact + "a\n");
    EXPECT_EQ(ReadChosenDatabasePath(folder_), QString());
    Choose("é.db\n");
    EXPECT_EQ(ReadChosenDatabasePath(folder_), QStringLiteral("é.db")) << "UTF-8";
    std::filesystem::remove(folder_ / "CurManagementDBPath.ini");
    EXPECT_EQ(ReadChosenDatabasePath(folder_), std::nullopt);
}

// A failed Open must leave everything as it was: the record on disk, the open connection and the
// loaded class list.
TEST_F(ManagementDBTest, APathThatDoesNotOpenKeepsTheOpenDatabaseAndItsRecord)
{
    const std::filesystem::path chosen = MakeClassDatabase("chosen.db");
    CManagementDB db(folder_);
    ASSERT_EQ(db.OpenCurrent(), CManagementDB::OpenResult::Opened);
    ASSERT_EQ(db.Open(Text(chosen)), CManagementDB::OpenResult::Opened);
    db.LoadClasses();
    ASSERT_TRUE(writeFileAtomically(root_ / "foreign.db", "not a database at all"));
    EXPECT_EQ(db.Open(Text(root_ / "missing.db")), CManagementDB::OpenResult::Missing);
    EXPECT_EQ(db.Open(Text(root_ / "foreign.db")), CManagementDB::OpenResult::Unreadable);
    EXPECT_EQ(Recorded(), chosen.string());
    EXPECT_TRUE(db.IsOpen());
    EXPECT_THAT(db.GetClassNames(), ElementsAre("Maths", "Art"));
    // Reload goes back to the database that is open, so neither of the two failed paths may have
    // been kept as the current one.
    EXPECT_EQ(db.Reload(), CManagementDB::OpenResult::Opened);
    EXPECT_EQ(db.CurrentPath(), Text(chosen));
}

// The database dialog's choice is recorded for the class manager before it opens; the reload
// opens it, and a choice that does not open, or one given up, leaves the open database recorded.
TEST_F(ManagementDBTest, AChosenDatabaseIsRecordedAtOnceAndOpenedByTheReload)
{
    const std::filesystem::path chosen = MakeClassDatabase("chosen.db");
    CManagementDB db(folder_);
    ASSERT_EQ(db.OpenCurrent(), CManagementDB::OpenResult::Opened);
    const std::string opened = Recorded();
    db.ChooseDatabase(Text(chosen));
    EXPECT_EQ(Recorded(), chosen.string()) << "no line end";
    EXPECT_TRUE(db.GetClassNames().isEmpty()) << "not opened yet";
    db.ForgetChosenDatabase();
    EXPECT_EQ(Recorded(), opened);
    // With the choice withdrawn, Reload opens the default again, whose class list is empty; two
    // names here would mean that chosen.db had been opened after all.
    EXPECT_EQ(db.Reload(), CManagementDB::OpenResult::Opened);
    EXPECT_TRUE(db.GetClassNames().isEmpty()) << "the forgotten choice stays closed";

    db.ChooseDatabase(Text(chosen));
    EXPECT_EQ(db.Reload(), CManagementDB::OpenResult::Opened);
    EXPECT_EQ(db.CurrentPath(), Text(chosen));
    EXPECT_THAT(db.GetClassNames(), ElementsAre("Maths", "Art"));

    ASSERT_TRUE(writeFileAtomically(root_ / "foreign.db", "not a database at all"));
    EXPECT_EQ(
        CManagementDB::CheckDatabaseFile(Text(root_ / "foreign.db")), CManagementDB::OpenResult::Unreadable);
    db.ChooseDatabase(Text(root_ / "foreign.db"));
    // Choosing the foreign file had put its path in the record, so the failed reload has to write
    // the path of the open database back.
    EXPECT_EQ(db.Reload(), CManagementDB::OpenResult::Unreadable);
    EXPECT_EQ(Recorded(), chosen.string());
    EXPECT_THAT(db.GetClassNames(), ElementsAre("Maths", "Art"));
}

TEST_F(ManagementDBTest, ThePenNamesOfTheSelectedClass)
{
    CManagementDB db(folder_);
    int selections = 0;
    // Counts the notices. The three SelectClass calls before the check, for 0, 1 and -1, must give
    // exactly 3, so clearing the selection reports as well, while Open and LoadClasses do not.
    db.OnClassSelected = [&] { ++selections; };
    int count = -1;
    // No selected class gives an empty string, whereas a pen nobody holds in the selected class
    // gives "No Record".
    EXPECT_EQ(db.GetStudentNameByPen(4, &count), QString()) << "no class chosen yet";
    ASSERT_EQ(db.Open(Text(MakeClassDatabase("chosen.db"))), CManagementDB::OpenResult::Opened);
    db.LoadClasses();
    db.SelectClass(0);
    EXPECT_EQ(db.GetCurrentClassName(), QStringLiteral("Maths"));
    struct Case {
        int pen;
        const char* names;
        int count;
    };
    // Each holder adds "Last First;" to the text, so pen 4 gives "Lee Ann;" and then "Kim Bo;"
    // with a count of 2. Pen 6 has no seat and gives a count of 0.
    for (const Case& c : {Case{4, "Lee Ann;Kim Bo;", 2}, Case{5, "Ode Cy;", 1}, Case{6, "No Record", 0}}) {
        EXPECT_EQ(db.GetStudentNameByPen(c.pen, &count), QString::fromUtf8(c.names)) << c.pen;
        EXPECT_EQ(count, c.count) << c.pen;
    }
    db.SelectClass(1);
    EXPECT_EQ(db.GetStudentNameByPen(4, &count), QStringLiteral("No Record")) << "Art has nobody";
    db.SelectClass(-1);
    EXPECT_EQ(db.CurrentClass(), -1);
    EXPECT_EQ(db.GetCurrentClassName(), QString());
    EXPECT_EQ(selections, 3);
    EXPECT_EQ(db.FindClassIndex(9), 1);
    // An unknown id gives 0, which is also the index of the first class, so the result alone does
    // not show that the class was found.
    EXPECT_EQ(db.FindClassIndex(8), 0);
    // Selects a class again first; after the -1 above, the check that an open forgets the class
    // would pass without proving anything.
    db.SelectClass(0);
    ASSERT_EQ(db.Open(Text(root_ / "chosen.db")), CManagementDB::OpenResult::Opened);
    EXPECT_EQ(db.CurrentClass(), -1) << "an open forgets the class";
}

// Writes a question and an answer and reads them back through new readers, so the values come from
// the database. The six answers differ from one another, so two swapped columns would show.
TEST_F(ManagementDBTest, AQuestionReadsBackInItsColumnOrder)
{
    CManagementDB db(folder_);
    ASSERT_EQ(db.OpenCurrent(), CManagementDB::OpenResult::Opened);
    QuizRecord quiz;
    quiz.SetDate(QStringLiteral("20261219093000"));
    quiz.SetAnswerType(2);
    quiz.SetAnswerTitleType(1);
    quiz.SetQuestion(QStringLiteral("Which?"));
    quiz.SetThumbnail(QStringLiteral("thumb.jpg"));
    quiz.SetPoint(2.5);
    const QStringList answers{"A1", "A2", "A3", "A4", "A5", "A6"};
    quiz.SetAnswer1(answers[0]);
    quiz.SetAnswer2(answers[1]);
    quiz.SetAnswer3(answers[2]);
    quiz.SetAnswer4(answers[3]);
    quiz.SetAnswer5(answers[4]);
    quiz.SetAnswer6(answers[5]);
    quiz.SetCorrectAnswer(QStringLiteral("4"));
    ASSERT_TRUE(db.CreateQuizReader()->Insert(quiz));
    AnswerRecord answer;
    answer.SetDate(quiz.GetDate());
    answer.SetClassID(7);
    answer.SetPenID(12);
    answer.SetAnswer(QStringLiteral("8"));
    ASSERT_TRUE(db.CreateAnswerReader()->Insert(answer));

    const auto quizzes = db.CreateQuizReader();
    const DataAccess::QuizList* read = quizzes->SelectAll();
    ASSERT_EQ(read->size(), 1u);
    const QuizRecord& back = read->front();
    EXPECT_EQ(back.GetDate(), quiz.GetDate());
    EXPECT_EQ(back.GetAnswerType(), 2);
    EXPECT_EQ(back.GetAnswerTitleType(), 1);
    EXPECT_EQ(back.GetQuestion(), quiz.GetQuestion());
    EXPECT_EQ(back.GetThumbnail(), quiz.GetThumbnail());
    EXPECT_DOUBLE_EQ(back.GetPoint(), 2.5);
    EXPECT_EQ(back.GetAnswerList(), answers);
    EXPECT_EQ(back.GetCorrectAnswer(), QStringLiteral("4"));
    const auto answerReader = db.CreateAnswerReader();
    const DataAccess::AnswerList* stored = answerReader->SelectAll();
    ASSERT_EQ(stored->size(), 1u);
    EXPECT_EQ(stored->front().GetDate(), quiz.GetDate());
    EXPECT_EQ(stored->front().GetClassID(), 7);
    EXPECT_EQ(stored->front().GetPenID(), 12);
    EXPECT_EQ(stored->front().GetAnswer(), QStringLiteral("8"));
    // Once the holder is released it has no database to read, and the factory method answers with
    // null, which callers have to expect.
    db.Release();
    EXPECT_EQ(db.CreateQuizReader(), nullptr);
}

} // namespace
