// The profile database on temporary folders: how the file is brought into place, how rows
// become profiles, what each pending action writes, and the statement wrapper's messages.
#include "pentools/buttonsetup/ProfileDatabase.h"

#include "classdb/DbMessage.h"
#include "pentools/testing/PenToolsFixture.h"

#include <QStringList>
#include <gmock/gmock.h>
#include <sqlite3.h>

namespace {

// Each test starts with the folders PenToolsFixture provides and a handler that records every
// statement message as "caption|text" instead of showing it. A test usually puts the template in
// place, seeds it or the opened copy with RunSql, works through ProfileDatabase or CDbSQLite, and
// then checks the returned profiles, the raw rows and the recorded messages.
class ProfileDatabaseTest : public PenToolsFixture {
protected:
    void SetUp() override
    {
        PenToolsFixture::SetUp();
        // The lambda holds this, so the handler must not outlive the fixture; the one it replaces
        // is kept for TearDown.
        previous_ = DataAccess::SetMessageHandler(
            [this](const QString& text, const QString& caption) { messages << caption + "|" + text; });
    }
    void TearDown() override
    {
        DataAccess::SetMessageHandler(previous_);
        PenToolsFixture::TearDown();
    }

    // The image's template, made by the build.
    void InstallTemplate()
    {
        const auto from
            = std::filesystem::path(PENTOOLS_IMAGE_DIR) / "QuorPen DataBase" / kProfileDatabaseFile;
        // copy_file makes no folders, so the parent must exist first. It also throws when the
        // target is there, so a test can call InstallTemplate only once.
        std::filesystem::create_directories(ProfileDatabase::TemplatePath(Folders()).parent_path());
        std::filesystem::copy_file(from, ProfileDatabase::TemplatePath(Folders()));
    }
    // Runs SQL on a file directly, as another program would.
    static void RunSql(const std::filesystem::path& file, const char* sql)
    {
        sqlite3* db = nullptr;
        // A failed ASSERT leaves only RunSql; the calling test goes on.
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        // sqlite3_exec runs the statements of the string in turn and stops at the first that
        // fails. The error text belongs to SQLite and is freed below, which also accepts null.
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
    // Gives the result as one string, with a comma between columns and a semicolon after each row:
    // the rows (1, Renamed) and (3, New) become "1,Renamed;3,New;". A NULL column reads "NULL".
    static std::string Rows(const std::filesystem::path& file, const char* sql)
    {
        sqlite3* db = nullptr;
        std::string rows;
        EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_exec(
            db, sql,
            [](void* out, int count, char** values, char**) {
                auto& text = *static_cast<std::string*>(out);
                for (int i = 0; i < count; ++i)
                    text += std::string(values[i] ? values[i] : "NULL") + (i + 1 < count ? "," : ";");
                // Any other answer would make sqlite3_exec stop after this row.
                return 0;
            },
            &rows, nullptr);
        sqlite3_close(db);
        return rows;
    }
    std::filesystem::path DatabaseFile() const { return ProfileDatabase::DatabasePath(Folders()); }

    QStringList messages;

private:
    DataAccess::MessageHandler previous_;
};

TEST_F(ProfileDatabaseTest, AFirstStartCopiesTheTemplateIntoTheDoubledSuiteFolder)
{
    ProfileDatabase none;
    EXPECT_FALSE(none.OpenProfileDatabase(Folders())) << "neither file";
    // After a failed open the object can still be asked for profiles and answers with an empty
    // list.
    EXPECT_TRUE(none.LoadStoredProfiles().empty());

    InstallTemplate();
    // The row goes into the template before the first open, so finding it later shows that the
    // template was copied. The button row reads function 16, button 2, profile key 1.
    RunSql(ProfileDatabase::TemplatePath(Folders()),
        "INSERT INTO Profile (ID) VALUES ('Maths'); INSERT INTO ButtonFunction VALUES (16, 2, 1);");
    ProfileDatabase database;
    ASSERT_TRUE(database.OpenProfileDatabase(Folders()));
    EXPECT_EQ(DatabaseFile(), Documents() / "boardapp" / "QuorPen DataBase" / kProfileDatabaseFile);
    EXPECT_TRUE(std::filesystem::exists(DatabaseFile()));
    const auto profiles = database.LoadStoredProfiles();
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].name, "Maths");
    // Only button 2 has a row; the five others read as 0, the number of "Blank".
    EXPECT_EQ(profiles[0].functions, (ButtonAssignment{0, 0, 16, 0, 0, 0}));
    EXPECT_EQ(profiles[0].deletable, 1);
    EXPECT_EQ(profiles[0].state, ProfileStored);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

TEST_F(ProfileDatabaseTest, RowsBecomeProfilesWithWhatTheyHold)
{
    InstallTemplate();
    ProfileDatabase database;
    ASSERT_TRUE(database.OpenProfileDatabase(Folders()));
    // The rows arrive through a second connection after the open, so loading has to read the file
    // as it is now. The keys follow the order of insertion: "No buttons" gets 1 and the profile
    // with the NULL name gets 2.
    RunSql(DatabaseFile(),
        "INSERT INTO Profile (ID) VALUES ('No buttons');"
        "INSERT INTO Profile (ID) VALUES (NULL);"
        "INSERT INTO ButtonFunction VALUES (5, 0, 2); INSERT INTO ButtonFunction VALUES (9, 7, 2);"
        "INSERT INTO ButtonFunction VALUES (19, 5, 2);");
    const auto profiles = database.LoadStoredProfiles();
    ASSERT_EQ(profiles.size(), 2u);
    EXPECT_EQ(profiles[0].name, "No buttons");
    EXPECT_EQ(profiles[0].functions, ButtonAssignment{}) << "Blank everywhere";
    // A NULL name gives an empty text; the profile is still listed.
    EXPECT_EQ(profiles[1].name, "");
    EXPECT_EQ(profiles[1].indexCount, 2);
    EXPECT_EQ(profiles[1].functions, (ButtonAssignment{5, 0, 0, 0, 0, 19})) << "button 7 is skipped";
}

TEST_F(ProfileDatabaseTest, PendingActionsAreWrittenAndANewProfileComesBackWithItsKey)
{
    InstallTemplate();
    // "Old" gets key 1 and "Gone" key 2. Each has a row for button 0 only, so updating "Old" has
    // to add rows for buttons 1 to 5.
    RunSql(ProfileDatabase::TemplatePath(Folders()),
        "INSERT INTO Profile (ID) VALUES ('Old'); INSERT INTO Profile (ID) VALUES ('Gone');"
        "INSERT INTO ButtonFunction VALUES (1, 0, 1); INSERT INTO ButtonFunction VALUES (1, 0, 2);");
    {
        // The block ends the life of this ProfileDatabase before other connections read the file.
        ProfileDatabase database;
        ASSERT_TRUE(database.OpenProfileDatabase(Folders()));
        auto stored = database.LoadStoredProfiles();
        ASSERT_EQ(stored.size(), 2u);
        // Positions matter below: 0 and 1 are the built-in settings, 2 is "Old", 3 is "Gone", 4 is
        // "New" and 5 is "Made and dropped".
        std::vector<std::unique_ptr<CustomizedSetting>> list;
        list.push_back(std::make_unique<CustomizedSetting>("Default Setting", -1, 0, 0));
        list.push_back(std::make_unique<CustomizedSetting>("Current Setting", -1, 0, 0));
        list[0]->state = ProfileChanged; // the built-in ones are never stored
        for (auto& profile : stored)
            list.push_back(std::make_unique<CustomizedSetting>(profile));
        list[2]->name = "Renamed";
        list[2]->functions = {3, 4, 5, 6, 7, 8};
        list[2]->state = ProfileChanged;
        list[3]->state = ProfileDeleted;
        list.push_back(std::make_unique<CustomizedSetting>("New", -1, 0, 1));
        list[4]->functions = {19, 18, 17, 16, 15, 14};
        list[4]->state = ProfileNew;
        // This one was never stored and has no key, only -1, so deleting it must leave the stored
        // rows as they are.
        list.push_back(std::make_unique<CustomizedSetting>("Made and dropped", -1, 0, 1));
        list[5]->state = ProfileDeleted;
        // Six is the length of the list here; only five entries had their state set, as list[1]
        // was left alone.
        EXPECT_EQ(database.SaveProfileChanges(list), 6);
    }
    // "New" gets key 3, not the 2 that "Gone" held, and neither the built-in settings nor the
    // dropped profile leave a row.
    EXPECT_EQ(Rows(DatabaseFile(), "SELECT * FROM Profile ORDER BY IndexCount"), "1,Renamed;3,New;");
    EXPECT_EQ(Rows(DatabaseFile(),
                  "SELECT ButtonNum, BtnFunctionID FROM ButtonFunction WHERE ProfileIndexCount = 1 "
                  "ORDER BY ButtonNum"),
        "0,3;1,4;2,5;3,6;4,7;5,8;")
        << "the update made the rows the profile lacked";
    // Deleting a profile takes its button rows along, so none is left behind under key 2.
    EXPECT_EQ(Rows(DatabaseFile(), "SELECT COUNT(*) FROM ButtonFunction WHERE ProfileIndexCount = 2"), "0;");
    ProfileDatabase again;
    ASSERT_TRUE(again.OpenProfileDatabase(Folders()));
    const auto reread = again.LoadStoredProfiles();
    ASSERT_EQ(reread.size(), 2u);
    EXPECT_EQ(reread[1].name, "New");
    // The key was chosen during the insert, and the six button rows had to be written under it for
    // the functions below to be found.
    EXPECT_EQ(reread[1].indexCount, 3);
    EXPECT_EQ(reread[1].functions, (ButtonAssignment{19, 18, 17, 16, 15, 14}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

TEST_F(ProfileDatabaseTest, ALockedDatabaseShowsBusyForEachWriteAndAFileThatIsNoDatabaseIsLeftAlone)
{
    InstallTemplate();
    ProfileDatabase database;
    ASSERT_TRUE(database.OpenProfileDatabase(Folders()));
    database.LoadStoredProfiles(); // the schema is read before the lock
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DatabaseFile().c_str(), &other), SQLITE_OK);
    // BEGIN EXCLUSIVE takes the lock at once, without waiting for a first write, so the other
    // connection is refused from here until the ROLLBACK.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // A delete touches both Profile and ButtonFunction. Each statement is refused on its own,
    // hence two equal messages.
    database.WriteProfile(ProfileDatabase::ProfileAction::Delete, 1, "x", {});
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(
        messages, (QStringList{"CSqlStatement::Execute|SQLITE_BUSY", "CSqlStatement::Execute|SQLITE_BUSY"}));

    messages.clear();
    // These bytes lack the SQLite header, so the failure comes with the first statement that needs
    // the file. As a file is present, the template must not be copied over it either.
    WriteFile(DatabaseFile(), std::string(4096, 'x'));
    ProfileDatabase broken;
    EXPECT_TRUE(broken.OpenProfileDatabase(Folders())) << "SQLite opens a file lazily";
    EXPECT_TRUE(broken.LoadStoredProfiles().empty()) << "a statement that does not compile is skipped";
    broken.WriteProfile(ProfileDatabase::ProfileAction::Insert, -1, "x", {});
    EXPECT_EQ(ReadFile(DatabaseFile()), std::string(4096, 'x')) << "nothing written over it";
}

TEST_F(ProfileDatabaseTest, ExecuteAndNextRowNameEachSqliteResult)
{
    InstallTemplate();
    CDbSQLite db;
    // The UNIQUE column already holds 1, which makes a second insert of 1 break the constraint in
    // the cases below.
    RunSql(ProfileDatabase::TemplatePath(Folders()),
        "CREATE TABLE One (Value INTEGER UNIQUE); INSERT INTO One VALUES (1);");
    ASSERT_TRUE(db.Open(QString::fromStdString(ProfileDatabase::TemplatePath(Folders()).string())));
    // execute chooses between Execute and NextRow, result is the expected answer, and a null
    // message means that nothing may be reported.
    struct Case {
        const char16_t* sql;
        bool execute;
        bool result;
        const char* message;
    };
    // Execute puts its name in the caption, NextRow in the text. abs of the smallest 64-bit
    // integer compiles but overflows when run, giving SQLITE_ERROR; text that does not compile
    // leaves no statement to run, giving SQLITE_MISUSE. A broken constraint is silent in Execute,
    // while NextRow reports an empty text, recorded as "|".
    const Case cases[] = {
        {u"DELETE FROM One WHERE Value = 5", true, true, nullptr},
        {u"SELECT abs(-9223372036854775808)", true, false, "CSqlStatement::Execute|SQLITE_ERROR"},
        {u"NOT SQL", true, false, "CSqlStatement::Execute|SQLITE_MISUSE"},
        {u"INSERT INTO One VALUES (1)", true, false, nullptr}, // a constraint: no message
        {u"SELECT Value FROM One", false, true, nullptr},
        {u"SELECT Value FROM One WHERE Value = 2", false, false, nullptr},
        {u"SELECT abs(-9223372036854775808)", false, false, "|CSqlStatement::NextRow SQLITE_ERROR"},
        {u"NOT SQL", false, false, "|CSqlStatement::NextRow SQLITE_MISUSE"},
        {u"INSERT INTO One VALUES (1)", false, false, "|"},
    };
    for (const Case& c : cases) {
        // The same SQL appears for both methods, so the trace names the method as well.
        SCOPED_TRACE(QString::fromUtf16(c.sql).toStdString() + (c.execute ? " (Execute)" : " (NextRow)"));
        messages.clear();
        // Prepared anew for each case, so no case begins with a statement that has already run.
        auto statement = db.Prepare(c.sql);
        EXPECT_EQ(c.execute ? statement->Execute() : statement->NextRow(), c.result);
        EXPECT_EQ(messages, c.message ? QStringList{c.message} : QStringList{});
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(ProfileDatabase::TemplatePath(Folders()).c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    messages.clear();
    // NextRow answers false for a locked file just as it does after the last row; only the message
    // tells the two apart.
    EXPECT_FALSE(db.Prepare(u"SELECT Value FROM One")->NextRow());
    EXPECT_EQ(messages, QStringList{"|CSqlStatement::NextRow SQLITE_BUSY"});
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

} // namespace
