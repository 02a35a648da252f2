// The save: the working copy's class tables replace the file's, and the file's votes that no
// longer belong to a member of a class go, all or nothing.
#include "manager/SaveDatabase.h"

#include "manager/tests/ManagerFixture.h"

#include <sqlite3.h>

namespace {

class SaveDatabaseTest : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        m_file = Data() + "/Class.db";
        m_work = WorkingCopyPath(Data(), m_file);
        // The file: classes 1 and 2, votes of both; the whiteboard's votes live only here.
        MakeDatabase(m_file, {{1, "Maths"}, {2, "Art"}}, {{1, "Ann", "Lee", "9"}, {2, "Bob", "Ray", ""}},
            {{1, 1, 5}, {1, 2, 6}, {2, 2, 3}},
            {{"d1", 1, 5}, {"d1", 1, 6}, {"d2", 1, 6}, {"d3", 2, 3}, {"d4", 1, 5}, {"d4", 2, 3}},
            {"d1", "d2", "d3", "d4"});
    }

    QString m_file;
    QString m_work;
};

TEST_F(SaveDatabaseTest, ClassTablesBecomeTheWorkingCopysWithTheirStudentIDs)
{
    MakeDatabase(m_work, {{1, "Maths"}, {7, "Music"}}, {{4, "Cy", "Dee", "B"}, {1, "Ann", "Lee", "10"}},
        {{1, 1, 5}, {7, 4, 2}}, {{"ignored", 7, 2}}, {"ignored"});
    ASSERT_TRUE(SaveDatabase(m_work, m_file));
    EXPECT_EQ(Classes(m_file), Classes(m_work));
    EXPECT_EQ(Students(m_file), (StudentRows{{1, "Ann", "Lee", "10"}, {4, "Cy", "Dee", "B"}}));
    EXPECT_EQ(Members(m_file), Members(m_work));
    EXPECT_EQ(Quizzes(m_file).count("ignored"), 0u) << "the working copy's votes are never copied";
}

TEST_F(SaveDatabaseTest, VotesOfDeletedClassesAndRemovedMembershipsArePruned)
{
    // Art (2) is gone; in Maths pen 6 has no member any more.
    MakeDatabase(m_work, {{1, "Maths"}}, {{1, "Ann", "Lee", "9"}}, {{1, 1, 5}});
    ASSERT_TRUE(SaveDatabase(m_work, m_file));
    // d1: the pen 6 answer goes, the quiz stays with pen 5's answer; d2: its only answer was
    // pen 6's, so the quiz goes; d3: Art's, gone with its quiz; d4: Art's answer and its quiz
    // go, although Maths answered d4 too.
    EXPECT_EQ(Answers(m_file), (std::multiset<std::tuple<QString, int, int>>{{"d1", 1, 5}, {"d4", 1, 5}}));
    EXPECT_EQ(Quizzes(m_file), (std::set<QString>{"d1"}));
}

TEST_F(SaveDatabaseTest, AFailureMidwayLeavesTheFileAsItWas)
{
    MakeDatabase(m_work, {{1, "Maths"}}, {{1, "Ann", "Lee", "9"}, {1, "Twin", "Id", ""}}, {});
    const auto classes = Classes(m_file);
    const auto students = Students(m_file);
    const auto members = Members(m_file);
    const auto answers = Answers(m_file);
    // Two students with one StudentID: the second insert fails after the first statements ran.
    {
        sqlite3* db = nullptr;
        sqlite3_open(m_file.toUtf8().constData(), &db);
        sqlite3_exec(db, "create unique index OneID on StudentInfo(StudentID)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    EXPECT_FALSE(SaveDatabase(m_work, m_file));
    EXPECT_EQ(Classes(m_file), classes);
    EXPECT_EQ(Students(m_file), students);
    EXPECT_EQ(Members(m_file), members);
    EXPECT_EQ(Answers(m_file), answers);
    EXPECT_FALSE(SaveDatabase(Data() + "/missing_tmp.db1", m_file));
    EXPECT_EQ(Classes(m_file), classes);
}

} // namespace
