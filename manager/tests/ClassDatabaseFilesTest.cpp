// The files the class manager shares with the whiteboard: which database it chooses, the
// working copy's name, the new database's tables and the path file it publishes.
#include "manager/tests/ManagerFixture.h"

#include <sqlite3.h>

// Lets GoogleTest print the text of a QString in failure messages. It stands outside the unnamed
// namespace because the lookup goes by the argument's type, and QString lives in the global
// namespace.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using ClassDatabaseFilesTest = ManagerFixture;

TEST_F(ClassDatabaseFilesTest, ChoosesTheWhiteboardsDatabaseOnlyWhenItsPathFileNamesAnExistingFile)
{
    const QString other = At("elsewhere/A.db");
    std::filesystem::create_directories(m_root / "elsewhere");
    WriteFile(other, "x");
    const QString fallback = Data() + "/QuorDevicemanager.db";
    // The optional keeps a missing path file apart from an empty one; both lead to the fallback.
    // The last case shows that only the first line counts and that its CR is dropped.
    struct Case {
        const char* name;
        std::optional<std::string> pathFile;
        QString database;
        QString workingCopy;
        bool fromWhiteboard;
    };
    // The working copy lies in the data folder even when the chosen database is elsewhere.
    const Case cases[] = {
        {"no path file", std::nullopt, fallback, fallback + "_tmp.db1", false},
        {"empty path file", "", fallback, fallback + "_tmp.db1", false},
        {"a missing target", At("elsewhere/gone.db").toStdString(), fallback, fallback + "_tmp.db1", false},
        {"an existing file", other.toStdString(), other, Data() + "/A.db_tmp.db1", true},
        {"an existing file, CRLF and a second line", other.toStdString() + "\r\nnext", other,
            Data() + "/A.db_tmp.db1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed before each case so that one without a path file does not find the file of
        // another.
        std::filesystem::remove(m_root / "boardapp" / "CurDBPath.ini");
        if (c.pathFile)
            WriteFile(Data() + "/CurDBPath.ini", *c.pathFile);
        const ClassDatabaseChoice choice = ChooseClassDatabase(Data());
        EXPECT_EQ(choice.databasePath, c.database);
        EXPECT_EQ(choice.workingCopyPath, c.workingCopy);
        EXPECT_EQ(choice.fromWhiteboard, c.fromWhiteboard);
    }
}

TEST_F(ClassDatabaseFilesTest, TheWorkingCopyIsNamedAfterTheFileNameAlone)
{
    EXPECT_EQ(WorkingCopyPath("/d", "/x/y/Class.db"), "/d/Class.db_tmp.db1");
    // A backslash separates folders here too, so only "A.db" is left of the Windows path.
    EXPECT_EQ(WorkingCopyPath("/d", "D:\\Classes\\A.db"), "/d/A.db_tmp.db1");
    // Databases of the same name in different folders share one working copy, so a copy found on
    // disk may belong to another database.
    EXPECT_EQ(WorkingCopyPath("/d", "/one/A.db"), WorkingCopyPath("/d", "/two/A.db"));
}

TEST_F(ClassDatabaseFilesTest, ANewDatabaseHoldsTheFiveTablesInOrder)
{
    const QString path = Data() + "/QuorDevicemanager.db";
    ASSERT_TRUE(CreateClassDatabase(path));
    sqlite3* db = nullptr;
    // Opened for reading only, because a plain open would create a missing file and hide that
    // nothing had been made.
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(
        db, "select name from sqlite_master where type = 'table' order by rowid", -1, &statement, nullptr);
    std::vector<std::string> tables;
    while (sqlite3_step(statement) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    // The statement has to be finalized first; sqlite3_close refuses to close a connection that
    // still has one.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    EXPECT_EQ(tables,
        (std::vector<std::string>{"ClassFolderInfo", "ClassInfo", "StudentInfo", "AnswerInfo", "QuizInfo"}));
    EXPECT_FALSE(CreateClassDatabase(path)) << "never over an existing file";
}

TEST_F(ClassDatabaseFilesTest, AStaleWorkingCopyIsReplacedOrGoneNeverKept)
{
    const QString database = Data() + "/A.db";
    MakeDatabase(database, {{1, "Fresh"}}, {}, {});
    const QString work = WorkingCopyPath(Data(), database);
    // The old content is not even a database, so the classes can be read afterwards only if the
    // file was replaced as a whole.
    WriteFile(work, "stale classes of an earlier run");
    ASSERT_TRUE(MakeWorkingCopy(database, work));
    EXPECT_EQ(Classes(work), (ClassRows{{1, "Fresh"}}));

    WriteFile(work, "stale");
    // The source is missing, and the stale copy must go as well; otherwise its content could later
    // be taken for the chosen database and saved.
    EXPECT_FALSE(MakeWorkingCopy(Data() + "/missing.db", work));
    EXPECT_FALSE(std::filesystem::exists(work.toStdString())) << "a failed copy leaves nothing to save";
}

TEST_F(ClassDatabaseFilesTest, ThePublishedPathIsUtf8WithoutALineEnd)
{
    const QString path = QStringLiteral("/home/lehrer/Klassen/Übung 1.db");
    ASSERT_TRUE(WriteManagementDatabasePath(Data(), path));
    // Comparing the whole file rules out a mark in front and a line end behind. The U with its
    // dots must be stored as the two bytes C3 9C.
    EXPECT_EQ(ReadFile(ManagementDatabasePathFile(Data())), path.toUtf8().toStdString());
    RemoveManagementDatabasePath(Data());
    EXPECT_FALSE(std::filesystem::exists(ManagementDatabasePathFile(Data()).toStdString()));
}

} // namespace
