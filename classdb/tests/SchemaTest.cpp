/*
 * Creates each of the seven tables through its DAO and compares the columns actually in the file
 * with the expected names, types and order. The class and report tables share one database file,
 * so two factories work on it at the same time. A final test covers how a QuizRecord counts and
 * lists its answers.
 */
#include "classdb/DbSQLite.h"
#include "classdb/FactoryClassResource.h"
#include "classdb/FactoryLearnReportResource.h"
#include "classdb/FactoryResource.h"
#include "classdb/tests/TempFolderTest.h"

#include <functional>

using namespace DataAccess;

namespace {
class SchemaTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ASSERT_TRUE(m_library->CreateDatabase(PathText("LibraryDB.db")));
        ASSERT_TRUE(m_classes->CreateDatabase(PathText("QuorDevicemanager.db")));
        // Reopening makes the class factory work on the file through Open, just as the report
        // factory does; that one opens the file made here instead of creating its own.
        m_classes->Close();
        ASSERT_TRUE(m_classes->Open(PathText("QuorDevicemanager.db"), {}));
        ASSERT_TRUE(m_reports->Open(PathText("QuorDevicemanager.db"), {}));
    }

    // "name type" of every column, in order.
    QStringList Columns(const char* database, const QString& table)
    {
        // A connection of its own reads the schema from the file, independent of the factory that
        // created the table.
        CDbSQLite db;
        EXPECT_TRUE(db.Open(PathText(database)));
        std::unique_ptr<CSqlStatement> info = db.Prepare(u"SELECT name, type FROM pragma_table_info(?)");
        info->BindAll({table});
        QStringList columns;
        // A column declared without a type has an empty second value; trimming then turns "Title "
        // into "Title".
        while (info->Step())
            columns << (info->ValueString(0) + ' ' + info->ValueString(1)).trimmed();
        return columns;
    }

    std::unique_ptr<CFactoryResource> m_library = NewFactoryDLLSQLite();
    std::unique_ptr<CFactoryClassResource> m_classes = NewFactoryDLLClassSQLite();
    std::unique_ptr<CFactoryLearnReportResource> m_reports = NewFactoryDLLLearnReportSQLite();
};

// One expected table: the file it lives in and its columns in the form that Columns returns.
struct TableCase {
    const char* table;
    const char* database;
    QStringList columns;
};
} // namespace

TEST_F(SchemaTest, EachTableHasItsColumnsInOrderWithTheirDeclaredTypes)
{
    // Runs parallel to the tables array below: creators[i] must create tables[i]. A new table
    // needs an entry at the same position in both, as the loop takes its length from tables alone.
    const std::function<bool()> creators[] = {
        [&] { return m_library->CreateCollectionDAO()->CreateTable(); },
        [&] { return m_library->CreateItemDAO()->CreateTable(); },
        [&] { return m_classes->CreateClassFolderDAO()->CreateTable(); },
        [&] { return m_classes->CreateClassInfoDAO()->CreateTable(); },
        [&] { return m_classes->CreateStudentDAO()->CreateTable(); },
        [&] { return m_reports->CreateAnswerDAO()->CreateTable(); },
        [&] { return m_reports->CreateQuizDAO()->CreateTable(); },
    };
    // Entries without a type, such as "Title" and "Size", are columns declared by name only.
    // Databases already in use have this layout too if they were made by the same CreateTable
    // calls.
    const TableCase tables[] = {
        {"Collection", "LibraryDB.db", {"ID INTEGER", "ParentID NUMERIC", "Title", "Directory"}},
        {"Item", "LibraryDB.db",
            {"ID INTEGER", "CollectionID NUMERIC", "Type NUMERIC", "Size", "Artist", "Time", "Page",
                "Title"}},
        {"ClassFolderInfo", "QuorDevicemanager.db", {"ClassID INTEGER", "ClassName TEXT"}},
        {"ClassInfo", "QuorDevicemanager.db", {"ClassID INTEGER", "StudentID INTEGER", "PenID INTEGER"}},
        {"StudentInfo", "QuorDevicemanager.db",
            {"StudentID INTEGER", "FirstName TEXT", "LastName TEXT", "Mark TEXT"}},
        {"AnswerInfo", "QuorDevicemanager.db",
            {"Date TEXT", "ClassID INTEGER", "PenID INTEGER", "Answer TEXT"}},
        {"QuizInfo", "QuorDevicemanager.db",
            {"Date TEXT", "AnswerType INTEGER", "AnswerTitleType INTEGER", "Question TEXT", "Thumbnail TEXT",
                "Point INTEGER", "Answer1 TEXT", "Answer2 TEXT", "Answer3 TEXT", "Answer4 TEXT",
                "Answer5 TEXT", "Answer6 TEXT", "CorrectAnswer TEXT"}},
    };
    for (size_t i = 0; i < std::size(tables); ++i) {
        SCOPED_TRACE(tables[i].table);
        EXPECT_TRUE(creators[i]());
        // Compares the whole list, so a renamed, retyped, added or moved column fails here.
        EXPECT_EQ(Columns(tables[i].database, tables[i].table), tables[i].columns);
        EXPECT_TRUE(m_messages.isEmpty());

        EXPECT_FALSE(creators[i]()) << "a second create meets the existing table";
        EXPECT_EQ(m_messages, QStringList{"Invalid Database!"});
        // Each round expects an empty list after its first create, so the message from the refused
        // second create has to go.
        m_messages.clear();
    }
}

TEST(QuizRecordTest, CountsItsNonEmptyAnswersAndListsAllSix)
{
    // Answers 3 and 4 are left out before answer 5, which tells counting from taking the last
    // position: the count is 3, not 5, while the list keeps all six places.
    QuizRecord quiz;
    quiz.SetAnswer1("Paris");
    quiz.SetAnswer2("Rome");
    quiz.SetAnswer5("Oslo");
    EXPECT_EQ(quiz.GetAnswerCount(), 3);
    EXPECT_EQ(quiz.GetAnswerList(), (QStringList{"Paris", "Rome", "", "", "Oslo", ""}));
    EXPECT_EQ(QuizRecord().GetAnswerCount(), 0);
}
