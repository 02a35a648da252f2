/*
 * Checks how a database file is created, opened, locked and read, both through the library, class
 * and report factories and through CDbSQLite directly. Tests about opening run over kFactories, so
 * one expectation holds for all three factories. Error messages gather in m_messages, and most
 * checks compare the whole list, so an extra message fails a test just as a missing one does.
 */
#include "classdb/DBException.h"
#include "classdb/DbSQLite.h"
#include "classdb/FactoryClassResource.h"
#include "classdb/FactoryLearnReportResource.h"
#include "classdb/FactoryResource.h"
#include "classdb/tests/TempFolderTest.h"

#include <functional>

namespace fs = std::filesystem;
using namespace DataAccess;

namespace {
using OpenFunction = std::function<bool(const QString& path)>;

// Calling make builds a new factory, so no connection carries over from one case to the next.
struct FactoryCase {
    const char* name;
    std::function<OpenFunction()> make;
};

// Each factory kept alive by the returned function.
const FactoryCase kFactories[] = {
    {"library",
        [] {
            // std::function needs a copyable callable, so the factory goes into a shared_ptr that
            // the lambda can capture by value; a captured unique_ptr would not compile.
            std::shared_ptr<CFactoryResource> factory = NewFactoryDLLSQLite();
            return [factory](const QString& path) { return factory->Open(path, {}); };
        }},
    {"class",
        [] {
            std::shared_ptr<CFactoryClassResource> factory = NewFactoryDLLClassSQLite();
            return [factory](const QString& path) { return factory->Open(path, {}) && factory->IsOpen(); };
        }},
    {"report",
        [] {
            std::shared_ptr<CFactoryLearnReportResource> factory = NewFactoryDLLLearnReportSQLite();
            return [factory](const QString& path) { return factory->Open(path, {}) && factory->IsOpen(); };
        }},
};

class ConnectionTest : public TempFolderTest { };
} // namespace

TEST_F(ConnectionTest, OpeningAMissingFileThrowsAndLeavesNoFileBehind)
{
    for (const FactoryCase& factory : kFactories) {
        SCOPED_TRACE(factory.name);
        OpenFunction open = factory.make();
        EXPECT_THROW(open(PathText("missing.db")), DBException);
        // SQLite can create a missing file while opening it, so this is checked apart from the
        // exception. A file left here would also spoil the next factory's case.
        EXPECT_FALSE(fs::exists(At("missing.db")));
    }
}

TEST_F(ConnectionTest, ACreatedDatabaseOpensWithoutException)
{
    std::unique_ptr<CFactoryClassResource> creator = NewFactoryDLLClassSQLite();
    ASSERT_TRUE(creator->CreateDatabase(PathText("QuorDevicemanager.db")));
    EXPECT_TRUE(creator->IsOpen());
    EXPECT_TRUE(creator->CreateClassFolderDAO()->CreateTable());
    // Closed before the loop, so that each factory below opens the finished file without the
    // creator's connection beside it.
    creator->Close();
    EXPECT_FALSE(creator->IsOpen());

    for (const FactoryCase& factory : kFactories) {
        SCOPED_TRACE(factory.name);
        EXPECT_TRUE(factory.make()(PathText("QuorDevicemanager.db")));
    }
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(ConnectionTest, CreatingOverAnExistingFileIsRefused)
{
    // The content is no database, so any truncation or overwrite would show in the final
    // comparison.
    WriteFile(At("LibraryDB.db"), "keep me");
    std::unique_ptr<CFactoryResource> factory = NewFactoryDLLSQLite();
    EXPECT_FALSE(factory->CreateDatabase(PathText("LibraryDB.db")));
    EXPECT_EQ(ReadFile(At("LibraryDB.db")), "keep me");
}

TEST_F(ConnectionTest, AFileThatCannotBeOpenedSaysSo)
{
    // The path exists but is a folder. Unlike a missing file, this does not throw: Open returns
    // false and leaves one message that names the path.
    fs::create_directory(At("folder.db"));
    std::unique_ptr<CFactoryClassResource> factory = NewFactoryDLLClassSQLite();
    EXPECT_FALSE(factory->Open(PathText("folder.db"), {}));
    EXPECT_FALSE(factory->IsOpen());
    EXPECT_EQ(m_messages, QStringList{"Could not open " + PathText("folder.db")});
}

TEST_F(ConnectionTest, AForeignFileFailsAtItsFirstStatement)
{
    // SQLite does not read the header until a statement needs it, so Open succeeds on these 4096
    // bytes and the first SELECT reports the error. The DAO still returns a list, an empty one.
    WriteFile(At("notes.db"), std::string(4096, 'x'));
    std::unique_ptr<CFactoryClassResource> factory = NewFactoryDLLClassSQLite();
    ASSERT_TRUE(factory->Open(PathText("notes.db"), {}));
    EXPECT_TRUE(factory->CreateStudentDAO()->SelectAll()->empty());
    EXPECT_EQ(m_messages, QStringList{"Invalid Database!"});
}

TEST_F(ConnectionTest, NullAndTheNullTextBothReadAsEmpty)
{
    CDbSQLite db;
    ASSERT_TRUE(db.Create(PathText("values.db")));
    // The fourth value differs from the null text by one leading space and must survive, so the
    // match is exact. The bound fifth value checks that non-ASCII text comes back unchanged.
    std::unique_ptr<CSqlStatement> row = db.Prepare(u"SELECT NULL, '(null)', 'Ann', ' (null)', ?");
    row->BindAll({QStringLiteral("Zoë")});
    ASSERT_TRUE(row->Step());
    const QString expected[] = {"", "", "Ann", " (null)", "Zoë"};
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(row->ValueString(column), expected[column]) << column;
}

TEST_F(ConnectionTest, ExecuteReportsTheOutcomeOfItsStatement)
{
    CDbSQLite db;
    ASSERT_TRUE(db.Create(PathText("exec.db")));
    EXPECT_TRUE(db.Execute(u"CREATE TABLE T (A INTEGER)"));
    EXPECT_TRUE(db.Execute(u"INSERT INTO T VALUES (?)", {7}));
    EXPECT_TRUE(m_messages.isEmpty());

    // The table holds the row with 7, so this statement yields a row instead of finishing, and
    // Execute answers false.
    EXPECT_FALSE(db.Execute(u"SELECT * FROM T"));
    EXPECT_TRUE(m_messages.isEmpty()) << "a returned row fails quietly";

    EXPECT_FALSE(db.Execute(u"INSERT INTO Missing VALUES (1)"));
    EXPECT_EQ(m_messages, QStringList{"Invalid Database!"});
}

TEST_F(ConnectionTest, AWriteThatMeetsTheOtherProgramsLockFails)
{
    CDbSQLite holder;
    ASSERT_TRUE(holder.Create(PathText("shared.db")));
    ASSERT_TRUE(holder.Execute(u"CREATE TABLE T (A INTEGER)"));
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write, so the
    // insert from the other connection is sure to meet it.
    ASSERT_TRUE(holder.Execute(u"BEGIN IMMEDIATE"));

    CDbSQLite other;
    ASSERT_TRUE(other.Open(PathText("shared.db")));
    EXPECT_FALSE(other.Execute(u"INSERT INTO T VALUES (1)"));
    EXPECT_EQ(m_messages, QStringList{"Invalid Database!"});

    // COMMIT releases the lock. The same insert on the same connection then works, so the failed
    // try has not spoiled the connection.
    ASSERT_TRUE(holder.Execute(u"COMMIT"));
    EXPECT_TRUE(other.Execute(u"INSERT INTO T VALUES (1)"));
}
