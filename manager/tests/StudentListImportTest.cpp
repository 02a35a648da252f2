// The student list import without its window: every line's check with its message and line
// number, the same rows from a .txt and a .csv, and the rows stored into chosen classes of a
// working copy through the editor's model.
#include "manager/StudentListImport.h"

#include "classdb/FactoryClassResource.h"
#include "manager/ClassEditorModel.h"
#include "manager/tests/ManagerFixture.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "platform/spreadsheet/SpreadsheetWriter.h"
#include "platform/testing/SourceFiles.h"

#include <memory>

namespace {

// Every test starts from a fresh working copy on disk with a factory open on it and an editor
// model over that factory. m_import knows nothing of the three until StoreRows is handed the
// model, so the reading tests need no class at all.
class StudentListImportTest : public ManagerFixture {
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, because the path below is taken from Data()
        // and the files made here lie in its folder.
        ManagerFixture::SetUp();
        m_path = Data() + "/Class.db_tmp.db1";
        // Maths holds Ann Lee (pen 5); Bob Ray is only in Art.
        MakeDatabase(m_path, {{1, "Maths"}, {2, "Art"}, {3, "Choir"}},
            {{1, "Ann", "Lee", "9"}, {2, "Bob", "Ray", ""}}, {{1, 1, 5}, {2, 2, 3}});
        m_factory = DataAccess::NewFactoryDLLClassSQLite();
        ASSERT_TRUE(m_factory->Open(m_path, QString::fromUtf16(kClassConnectionName)));
        // The model is built on the dereferenced factory, so the factory must exist and be open by
        // now.
        m_model = std::make_unique<ClassEditorModel>(*m_factory, m_path);
        // RowOf searches the model's loaded entries, so the list is loaded here, before a test
        // asks for a row.
        m_model->LoadClassList();
    }
    void TearDown() override
    {
        // Reverse order of making: the model was given a reference to the factory, so it goes
        // while the factory still stands.
        m_model.reset();
        m_factory.reset();
        ManagerFixture::TearDown();
    }
    // The file's text after the header line, as UTF-8 without a byte-order mark.
    std::optional<QString> Import(const std::string& lines, StudentListKind kind = StudentListKind::Text)
    {
        const QString file = At(kind == StudentListKind::Csv ? "list.csv" : "list.txt");
        WriteFile(file, "Pen Number,First Name,Last Name,Mark\r\n" + lines);
        return m_import.ImportText(file, kind);
    }
    // Gives the row in the model's class list, which is what StoreRows takes, not the ClassID. A
    // name that is not listed gives -1.
    int RowOf(const char* name) const
    {
        const auto& entries = m_model->ClassEntries();
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].record.GetClassName() == QString::fromUtf8(name))
                return int(i);
        return -1;
    }

    QString m_path;
    std::unique_ptr<DataAccess::CFactoryClassResource> m_factory;
    std::unique_ptr<ClassEditorModel> m_model;
    StudentListImport m_import;
};

// SplitField changes the line it is given: it returns the part before the first comma as it stands
// and leaves the part after it, trimmed at both ends.
TEST_F(StudentListImportTest, SplitFieldTakesUpToTheCommaAndTrimsWhatRemains)
{
    // Traced: the first call returns " 12 " with its spaces; what remains, "  Ann ,Lee,A ", loses
    // its outer spaces and becomes "Ann ,Lee,A".
    QString line = " 12 ,  Ann ,Lee,A ";
    EXPECT_EQ(m_import.SplitField(line), " 12 ");
    EXPECT_EQ(line, "Ann ,Lee,A");
    // The space before the comma survives the split. Were fields trimmed here, the check for a
    // space at the end of a name would have nothing to find.
    EXPECT_EQ(m_import.SplitField(line), "Ann ");
    EXPECT_EQ(m_import.SplitField(line), "Lee");
    EXPECT_EQ(line, "A");
    EXPECT_EQ(m_import.SplitField(line), "A");
    EXPECT_EQ(line, "A") << "without a comma the line stays";
    // Four calls but three commas: the last call found none and added nothing. The count is how a
    // line with too few or too many fields can be told from a good one.
    EXPECT_EQ(m_import.m_nSeparators, 3);
}

// One importer reads all the cases in turn, so a result left over from one line, such as its count
// of commas, would show up as a wrong message in a later case.
TEST_F(StudentListImportTest, EachLineIsCheckedAndTheFirstBadOneNamedWithItsNumber)
{
    struct Case {
        const char* lines;
        StudentListKind kind;
        const char* message; // nullptr: read
    };
    const std::vector<Case> cases = {
        {"12,Ann,Lee,A\r\n", StudentListKind::Text, nullptr},
        {"x12,Ann,Lee,A\r\n", StudentListKind::Text, "Incorrect Pen Number at line:2"},
        {"12,Ann,Lee,A\r\n\r\n1-2,Bo,Ray,B\r\n", StudentListKind::Text, "Incorrect Pen Number at line:4"},
        {"99999999999,Ann,Lee,A\n", StudentListKind::Text, "Incorrect Pen Number at line:2"},
        {"12,Ann ,Lee,A\n", StudentListKind::Text,
            "Can't allow space chacater in the end of the name at line:2"},
        {"12,Ann,Lee ,A\n", StudentListKind::Csv,
            "Can't allow space chacater in the end of the name at line:2"},
        {"12,Ann,Lee\n", StudentListKind::Text, "Incorrect txt foramt at line:2"},
        {"12,Ann,Lee,A,B\n", StudentListKind::Text, "Incorrect txt foramt at line:2"},
        {"12,Ann,Lee,A\n12,Ann,Lee\n", StudentListKind::Csv, "Incorrect csv foramt at line:3"},
        {"12,,Lee,A\n", StudentListKind::Text, "Empty First Name at line:2"},
        {"12,Ann,,A\n", StudentListKind::Text, "Empty Last Name at line:2"},
        {"", StudentListKind::Text, "Incorrect import foramt."},
        {"\r\n\r\n", StudentListKind::Csv, "Incorrect import foramt."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const auto message = Import(c.lines, c.kind);
        // Import gives no value on success, so both sides turn that into "read"; an unexpected
        // message then appears in the failure text instead of a bare mismatch.
        EXPECT_EQ(message.value_or("read"), c.message ? QString::fromUtf8(c.message) : QString("read"));
    }
}

TEST_F(StudentListImportTest, TheRowsKeepTheirPensNamesAndMarks)
{
    // Three lines for three rules: a missing pen is allowed, leading zeros do not matter, and a
    // mark may be empty or have spaces around it.
    ASSERT_EQ(Import("12,Ann,Lee,A\n,Bo,Ray, top mark \n007,Cy,Dee,\n"), std::nullopt);
    ASSERT_EQ(m_import.m_rows.size(), 3u);
    // Pens are kept beside the rows, matched by index, since a pen belongs to a membership and not
    // to a student. An empty pen becomes -1, and "007" becomes 7.
    EXPECT_EQ(m_import.m_pens, (std::vector<int>{12, -1, 7}));
    EXPECT_EQ(m_import.m_rows[0].GetFirstName(), "Ann");
    EXPECT_EQ(m_import.m_rows[0].GetMark(), "A");
    EXPECT_EQ(m_import.m_rows[1].GetMark(), "top mark");
    EXPECT_EQ(m_import.m_rows[2].GetLastName(), "Dee");
    EXPECT_EQ(m_import.m_rows[2].GetMark(), "");
    // A list holds no ids, so a row that was just read carries -1 as its StudentID.
    EXPECT_EQ(m_import.m_rows[0].GetStudentID(), -1);
}

TEST_F(StudentListImportTest, TheUtf16CsvFixtureGivesTheSameRowsAsItsTextTwin)
{
    ASSERT_EQ(m_import.ImportText(
                  QString::fromStdString(
                      suitetest::SourcePath("manager/tests/fixtures/class-list-utf16.csv").string()),
                  StudentListKind::Csv),
        std::nullopt);
    // Copied, because the second import refills the same m_rows and m_pens.
    const std::vector<StudentRecord> fromCsv = m_import.m_rows;
    const std::vector<int> pens = m_import.m_pens;
    ASSERT_EQ(
        m_import.ImportText(QString::fromStdString(
                                suitetest::SourcePath("manager/tests/fixtures/class-list-utf8.txt").string()),
            StudentListKind::Text),
        std::nullopt);
    // A fatal check: the loop below indexes both lists by the size of the first.
    ASSERT_EQ(fromCsv.size(), m_import.m_rows.size());
    EXPECT_EQ(pens, m_import.m_pens);
    for (size_t i = 0; i < fromCsv.size(); ++i) {
        EXPECT_EQ(fromCsv[i].GetFirstName(), m_import.m_rows[i].GetFirstName());
        EXPECT_EQ(fromCsv[i].GetLastName(), m_import.m_rows[i].GetLastName());
        EXPECT_EQ(fromCsv[i].GetMark(), m_import.m_rows[i].GetMark());
    }
    // Comparing the two files with each other would also pass if both were decoded wrongly in the
    // same way; this pins one letter outside ASCII to its real value.
    EXPECT_EQ(fromCsv.front().GetFirstName(), QString::fromUtf16(u"\u00c5sa"));
}

// The same class in the two workbook kinds our writers make: an .xls read by position, an
// .xlsx by its header names; both give the rows of the text list.
TEST_F(StudentListImportTest, WorkbooksOfBothKindsGiveTheRowsOfTheTextList)
{
    // The text list is read first and serves as the expected result for both workbooks.
    ASSERT_EQ(Import("12,Ann,Lee,A\n,Bo,Ray,\n007,Cy,Dee,B\n"), std::nullopt);
    const std::vector<StudentRecord> fromText = m_import.m_rows;
    const std::vector<int> pens = m_import.m_pens;
    // The .xlsx's columns in another order: the header names find them.
    const TextSheet byPosition{QStringLiteral("Sheet1"),
        {{"Pen Number", "First Name", "Last Name", "Mark"}, {"12", "Ann", "Lee", "A"}, {"", "Bo", "Ray", ""},
            {"007", "Cy", "Dee", "B"}}};
    // The last pen is "7" here and "007" in the other sheet; both must come out as the 7 of the
    // text list.
    const TextSheet byHeader{QStringLiteral("Sheet1"),
        {{"mark", "Last Name", "First Name", "Pen Number"}, {"A", "Lee", "Ann", "12"}, {"", "Ray", "Bo", ""},
            {"B", "Dee", "Cy", "7"}}};
    QString error;
    ASSERT_TRUE(WriteXlsWorkbook(At("list.xls"), {byPosition}, error)) << error.toStdString();
    // An empty sheet stands before Sheet1, so an importer that simply took the first sheet would
    // fail here.
    ASSERT_TRUE(WriteXlsxWorkbook(At("list.xlsx"), {{QStringLiteral("Other"), {}}, byHeader}, {}, error));
    for (const bool xlsx : {false, true}) {
        SCOPED_TRACE(xlsx ? "xlsx" : "xls");
        const WorkbookRead read = ReadWorkbook(At(xlsx ? "list.xlsx" : "list.xls"));
        // A fatal check, since the workbook is dereferenced on the next line.
        ASSERT_TRUE(read.workbook) << read.error.toStdString();
        ASSERT_EQ(xlsx ? m_import.ImportWorkbookByHeader(*read.workbook)
                       : m_import.ImportWorkbookByPosition(*read.workbook),
            std::nullopt);
        ASSERT_EQ(m_import.m_rows.size(), fromText.size());
        EXPECT_EQ(m_import.m_pens, pens);
        for (size_t i = 0; i < fromText.size(); ++i) {
            EXPECT_EQ(m_import.m_rows[i].GetFirstName(), fromText[i].GetFirstName());
            EXPECT_EQ(m_import.m_rows[i].GetLastName(), fromText[i].GetLastName());
            EXPECT_EQ(m_import.m_rows[i].GetMark(), fromText[i].GetMark());
        }
    }
}

TEST_F(StudentListImportTest, EachBadWorkbookRowOrShapeIsNamedAndNothingIsRead)
{
    const std::vector<QString> header = {"Pen Number", "First Name", "Last Name", "Mark"};
    struct Case {
        const char* name;
        bool byHeader;
        std::vector<std::vector<QString>> rows;
        const char* message;
        // A default, so that just the case about a missing Sheet1 has to name another sheet.
        QString sheet = QStringLiteral("Sheet1");
    };
    // The two importers answer differently to a pen that is no number: by position the message
    // names the line, by header it is the same "Invalid header name" as for a missing column.
    const std::vector<Case> cases = {
        {"five columns", false,
            {{"Pen Number", "First Name", "Last Name", "Mark", "Note"}, {"1", "A", "B", "C", "x"}},
            "Incorrect import foramt!!"},
        {"a letter in a pen", false, {header, {"1", "Ann", "Lee", "A"}, {"x1", "Bo", "Ray", "B"}},
            "Incorrect Pen Number at line:2"},
        {"a space after a name", false, {header, {"1", "Ann ", "Lee", "A"}},
            "Can't allow space chacater in the end of the name at line:1"},
        {"no Sheet1", true, {header, {"1", "Ann", "Lee", "A"}}, "Invalid header name",
            QStringLiteral("Class")},
        {"a header missing", true,
            {{"Pen Number", "First Name", "Surname", "Mark"}, {"1", "Ann", "Lee", "A"}},
            "Invalid header name"},
        {"a pen that is no number", true, {header, {"one", "Ann", "Lee", "A"}}, "Invalid header name"},
        {"no first name", true, {header, {"1", "Ann", "Lee", "A"}, {"2", "", "Ray", "B"}},
            "Empty First Name at line:2"},
        {"no last name", true, {header, {"1", "Ann", "", "A"}}, "Empty Last Name at line:1"},
        {"a space after the last name", true, {header, {"1", "Ann", "Lee ", "A"}},
            "Can't allow space chacater in the end of the name at line:1"},
    };
    for (const Case& c : cases) {
        QString error;
        const QString path = At(c.byHeader ? "bad.xlsx" : "bad.xls");
        const std::vector<TextSheet> sheets{{c.sheet, c.rows}};
        // byHeader picks the file kind, the writer and the importer together: .xlsx is read by its
        // header names, .xls by position.
        ASSERT_TRUE(
            c.byHeader ? WriteXlsxWorkbook(path, sheets, {}, error) : WriteXlsWorkbook(path, sheets, error));
        const WorkbookRead read = ReadWorkbook(path);
        ASSERT_TRUE(read.workbook) << c.name;
        const auto message = c.byHeader ? m_import.ImportWorkbookByHeader(*read.workbook)
                                        : m_import.ImportWorkbookByPosition(*read.workbook);
        // "<read>" matches none of the expected messages, so a bad sheet that is accepted fails
        // the case.
        EXPECT_EQ(message.value_or("<read>"), QString::fromUtf8(c.message)) << c.name;
    }
}

TEST_F(StudentListImportTest, RowsGoIntoEachChosenClassWithoutDuplicates)
{
    // Ann is in Maths already; Bob exists in Art only; Eva is new, and listed twice.
    ASSERT_EQ(Import("5,Ann,Lee,9\n8,Bob,Ray,B\n,Eva,Moe,C\n9,Eva,Moe,C\n"), std::nullopt);
    // Classes are passed as rows of the model's list, and both get all the listed students.
    ASSERT_EQ(m_import.StoreRows(*m_model, {RowOf("Maths"), RowOf("Choir")}), std::nullopt);
    // Students are matched by name: Bob keeps id 2 and his empty mark although the list says "B",
    // and Eva gets one new row, id 3, for her two lines.
    EXPECT_EQ(Students(m_path),
        (StudentRows{{1, "Ann", "Lee", "9"}, {2, "Bob", "Ray", ""}, {3, "Eva", "Moe", "C"}}));
    // Each row is class, student, pen. Ann keeps pen 5 in Maths and is not added again. Eva's
    // first line, without a pen, wins over her second with pen 9, so she joins with -1. Art is not
    // chosen and keeps just Bob on pen 3.
    EXPECT_EQ(Members(m_path),
        (MemberRows{{1, 1, 5}, {2, 2, 3}, {1, 2, 8}, {1, 3, -1}, {3, 1, 5}, {3, 2, 8}, {3, 3, -1}}));
    EXPECT_EQ(m_model->m_nSelectedClass, RowOf("Choir"));
    EXPECT_EQ(m_model->GridRows().size(), 3u) << "the last class shown";
    // Storing changes the working copy, so the model must count as unsaved afterwards.
    EXPECT_FALSE(m_model->m_bSaved);
}

TEST_F(StudentListImportTest, AClassNoLongerInTheWorkingCopyStoresNothing)
{
    ASSERT_EQ(Import("1,Eva,Moe,C\n"), std::nullopt);
    {
        // The class is deleted through a second connection, behind the model's back: its loaded
        // list still shows Choir, so RowOf finds a row whose class has gone.
        CDbSQLite db;
        ASSERT_TRUE(db.Open(m_path));
        ASSERT_TRUE(db.Execute(u"delete from ClassFolderInfo where ClassID = 3"));
    }
    // Maths comes first and does exist, so the order matters: storing class by class without
    // undoing would leave Eva in Maths when Choir fails.
    const auto message = m_import.StoreRows(*m_model, {RowOf("Maths"), RowOf("Choir")});
    EXPECT_EQ(message.value_or(""), "The class is not in the database; nothing was imported: Choir");
    // The memberships are exactly those of SetUp, which shows that nothing stayed behind in Maths.
    EXPECT_EQ(Members(m_path), (MemberRows{{1, 1, 5}, {2, 2, 3}}));
}

} // namespace
