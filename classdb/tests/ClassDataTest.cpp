/*
 * Tests the class, membership and student tables through the DAOs of one factory, against a real
 * database file in a temporary folder. The fixture creates the database and its three tables
 * before each test; helpers insert rows and turn result lists into short strings, so that a whole
 * result is compared at once. The tests cover how new ids are chosen, selects that join tables,
 * edits and deletes, failure on a missing table, and the reuse of result lists.
 */
#include "classdb/DbSQLite.h"
#include "classdb/FactoryClassResource.h"
#include "classdb/tests/TempFolderTest.h"

#include <functional>

using namespace DataAccess;

namespace {
class ClassDataTest : public TempFolderTest {
protected:
    // The order matters: the base fixture first, then the database, then the DAOs made from the
    // open factory, and last the tables they work on.
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ASSERT_TRUE(m_factory->CreateDatabase(PathText("QuorDevicemanager.db")));
        m_classes = m_factory->CreateClassFolderDAO();
        m_members = m_factory->CreateClassInfoDAO();
        m_students = m_factory->CreateStudentDAO();
        ASSERT_TRUE(m_classes->CreateTable());
        ASSERT_TRUE(m_members->CreateTable());
        ASSERT_TRUE(m_students->CreateTable());
    }

    // A failed ASSERT inside a helper returns only from the helper; the calling test is marked as
    // failed but runs on.
    void AddClass(int id, const QString& name)
    {
        ClassFolderRecord record;
        record.SetClassID(id);
        record.SetClassName(name);
        ASSERT_TRUE(m_classes->Insert(record));
    }

    void AddStudent(int id, const QString& first = "Ann", const QString& last = "Lee")
    {
        StudentRecord record;
        record.SetStudentID(id);
        record.SetFirstName(first);
        record.SetLastName(last);
        ASSERT_TRUE(m_students->Insert(record));
    }

    // Inserts only the membership row, so a test can seat a student or use a class that has no row
    // of its own.
    void Seat(int classID, int studentID, int penID)
    {
        ASSERT_TRUE(m_members->Insert(Member(classID, studentID, penID)));
    }

    // Serves both as a row to insert and as a query; -1 stands for a field that the query at hand
    // does not use.
    static ClassInfoRecord Member(int classID, int studentID, int penID = -1)
    {
        ClassInfoRecord record;
        record.SetClassID(classID);
        record.SetStudentID(studentID);
        record.SetPenID(penID);
        return record;
    }

    static QStringList Names(const ClassFolderList* classes)
    {
        QStringList names;
        for (const ClassFolderRecord& c : *classes)
            names << QString("%1 %2").arg(c.GetClassID()).arg(c.GetClassName());
        return names;
    }

    static QStringList Names(const StudentList* students)
    {
        QStringList names;
        // Both names go into one arg call, so a percent sign with a digit in the first name is not
        // taken for the next marker.
        for (const StudentRecord& s : *students)
            names << QString("%1 %2 %3").arg(s.GetStudentID()).arg(s.GetFirstName(), s.GetLastName());
        return names;
    }

    static QStringList Rows(const ClassInfoList* rows)
    {
        QStringList text;
        for (const ClassInfoRecord& r : *rows)
            text << QString("%1/%2/%3").arg(r.GetClassID()).arg(r.GetStudentID()).arg(r.GetPenID());
        // Sorted as text, so the tests using this helper do not depend on the row order of the
        // select.
        text.sort();
        return text;
    }

    // Declared before the DAOs and therefore destroyed after them.
    std::unique_ptr<CFactoryClassResource> m_factory = NewFactoryDLLClassSQLite();
    std::unique_ptr<CDAOClassFolderInfoBase> m_classes;
    std::unique_ptr<CDAOClassInfoBase> m_members;
    std::unique_ptr<CDAOStudentInfoBase> m_students;
};
} // namespace

TEST_F(ClassDataTest, ANewClassTakesTheLargestIdPlusOne)
{
    struct Case {
        std::vector<int> ids;
        int expected;
    };
    // Gaps are not filled here: 1, 2, 5 gives 6 and not 3. An empty table starts at 1.
    const Case cases[] = {{{}, 1}, {{1, 2, 5}, 6}, {{3}, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Each case starts from an empty table; rows left from the one before would shift the
        // expected id.
        ASSERT_TRUE(m_classes->DeleteAll());
        for (int id : c.ids)
            AddClass(id, "Old");
        ClassFolderRecord record;
        record.SetClassName("New");
        EXPECT_EQ(m_classes->InsertUnique(record), c.expected);
        EXPECT_EQ(m_classes->MaxClassID(), c.expected);
        EXPECT_EQ(Names(m_classes->SelectByName(record)), QStringList{QString("%1 New").arg(c.expected)});
    }
}

TEST_F(ClassDataTest, ANewStudentTakesTheFirstFreeId)
{
    struct Case {
        std::vector<int> ids;
        int expected;
    };
    // A gap is filled: 1, 2, 4, 5 gives 3, and 2, 3 gives 1. With 1, 1, 3 the expected id is 4
    // although 2 is unused, so the rule fixed here is not simply the lowest unused number when ids
    // repeat.
    const Case cases[] = {
        {{}, 1},
        {{1, 2, 3}, 4},
        {{1, 2, 4, 5}, 3},
        {{2, 3}, 1},
        {{1, 1, 3}, 4},
        // Ids written directly may repeat or be below 1; none of them is handed out again.
        {{0, 1, 2}, 3},
        {{1, 1, 2, 5}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ASSERT_TRUE(m_students->DeleteAll());
        for (int id : c.ids)
            AddStudent(id);
        StudentRecord record;
        record.SetFirstName("Bo");
        record.SetLastName("Nye");
        record.SetMark("A");
        EXPECT_EQ(m_students->InsertUnique(record), c.expected);
        // Counts rows, not distinct ids: after 1, 1, 3 and the new student the count is 4.
        EXPECT_EQ(m_students->CountStudents(), int(c.ids.size()) + 1);
        // Selecting by the new id must find exactly one row, which also shows that the id did not
        // repeat an existing one.
        record.SetStudentID(c.expected);
        const StudentList* stored = m_students->SelectByID(record);
        ASSERT_EQ(stored->size(), 1u);
        EXPECT_EQ(stored->front().GetMark(), "A");
        EXPECT_EQ(stored->front().GetClassID(), -1);
    }
}

TEST_F(ClassDataTest, AStudentInTwoClassesWithTwoPensInOneSeesEachClassOnce)
{
    AddClass(1, "Maths");
    AddClass(2, "Art");
    AddClass(3, "Music");
    AddStudent(7);
    // Two rows for student 7 in class 1, one per pen, would list Maths twice if the select did not
    // remove duplicates.
    Seat(1, 7, 11);
    Seat(1, 7, 12);
    Seat(2, 7, 5);
    // Student 8 sits in Music, so that class exists and has a member but must not appear for
    // student 7.
    Seat(3, 8, 5);
    EXPECT_EQ(Names(m_classes->SelectClassesOfStudent(Member(-1, 7))), (QStringList{"1 Maths", "2 Art"}));
    EXPECT_TRUE(m_classes->SelectClassesOfStudent(Member(-1, 9))->empty());
}

TEST_F(ClassDataTest, StudentsAreFoundByTheirPenInAClass)
{
    AddStudent(1, "Ann", "Lee");
    AddStudent(2, "Bo", "Nye");
    AddStudent(3, "Cy", "Ames");
    Seat(1, 1, 5);
    Seat(1, 2, 6);
    // Pen 6 is used in class 1 and in class 2, so a select that looked at the pen alone would
    // return Cy Ames too.
    Seat(2, 3, 6);
    EXPECT_EQ(Names(m_students->SelectByClassAndPen(Member(1, -1, 6))), QStringList{"2 Bo Nye"});
    EXPECT_TRUE(m_students->SelectByClassAndPen(Member(1, -1, 9))->empty());
    // Ames, Lee, Nye gives the ids 3, 1, 2, an order that sorting by id or first name would not
    // produce.
    EXPECT_EQ(
        Names(m_students->SelectOrderByLastName()), (QStringList{"3 Cy Ames", "1 Ann Lee", "2 Bo Nye"}));
    EXPECT_EQ(m_students->MaxStudentID(), 3);
}

TEST_F(ClassDataTest, MembershipRowsFollowTheirEdits)
{
    // Class 1 holds three rows but only the pens 5 and 6, hence the two groups expected below.
    Seat(1, 1, 5);
    Seat(1, 2, 6);
    Seat(1, 3, 6);
    Seat(2, 1, 7);
    Seat(3, 4, 8);

    EXPECT_EQ(m_members->SelectByClassGroupByPen(Member(1, -1))->size(), 2u);
    // The record carries the new id and the second argument the old one: student 1 becomes 9 in
    // class 1 and in class 2 alike.
    EXPECT_TRUE(m_members->UpdateStudentID(Member(-1, 9), 1));
    EXPECT_EQ(Rows(m_members->SelectByStudent(Member(-1, 9))), (QStringList{"1/9/5", "2/9/7"}));
    EXPECT_TRUE(m_members->SelectByStudent(Member(-1, 1))->empty());

    // Moves student 2 of class 1 from pen 6 to pen 4, which leaves student 3 as the only one with
    // pen 6 there.
    EXPECT_TRUE(m_members->UpdatePen(Member(1, 2, 4)));
    EXPECT_EQ(Rows(m_members->SelectByClassAndPen(Member(1, -1, 6))), QStringList{"1/3/6"});
    // Removes 1/3/6, and the next call removes 2/9/7; the rows 1/2/4, 1/9/5 and 3/4/8 remain.
    EXPECT_TRUE(m_members->DeleteByClassAndStudent(Member(1, 3)));
    EXPECT_TRUE(m_members->DeleteByClass(Member(2, -1)));
    EXPECT_EQ(Rows(m_members->SelectAll()), (QStringList{"1/2/4", "1/9/5", "3/4/8"}));
    EXPECT_EQ(Rows(m_members->SelectByClassAndStudent(Member(1, 9))), QStringList{"1/9/5"});
}

TEST_F(ClassDataTest, NamesAndMarksAreUpdatedByID)
{
    AddStudent(1, "Ann", "Lee");
    AddStudent(2, "Bo", "Nye");
    // One record holds all the new values, and each update call below is given it whole; the id
    // picks the row, so Bo Nye must stay unchanged.
    StudentRecord edit;
    edit.SetStudentID(1);
    edit.SetFirstName("Anna");
    edit.SetLastName("Leeds");
    edit.SetMark("B+");
    EXPECT_TRUE(m_students->UpdateFirstName(edit));
    EXPECT_TRUE(m_students->UpdateLastName(edit));
    EXPECT_TRUE(m_students->UpdateMark(edit));
    // Found under the new names, so both name updates must have reached the table.
    EXPECT_EQ(Names(m_students->SelectByName(edit)), QStringList{"1 Anna Leeds"});
    EXPECT_EQ(m_students->SelectByID(edit)->front().GetMark(), "B+");
    EXPECT_TRUE(m_students->DeleteByID(edit));
    EXPECT_EQ(Names(m_students->SelectAll()), QStringList{"2 Bo Nye"});

    AddClass(4, "Maths");
    ClassFolderRecord renamed;
    renamed.SetClassID(4);
    renamed.SetClassName("Algebra");
    EXPECT_TRUE(m_classes->UpdateName(renamed));
    EXPECT_EQ(Names(m_classes->SelectByClassID(renamed)), QStringList{"4 Algebra"});
    EXPECT_TRUE(m_classes->DeleteByClassID(renamed));
    EXPECT_TRUE(m_classes->SelectAll()->empty());
}

TEST_F(ClassDataTest, WritesReportFailureWhenTheirTableIsMissing)
{
    m_factory->Close();
    {
        // The inner scope destroys this connection before the factory opens the same file, which
        // has no tables at all.
        CDbSQLite db;
        ASSERT_TRUE(db.Create(PathText("empty.db")));
    }
    ASSERT_TRUE(m_factory->Open(PathText("empty.db"), {}));
    // New DAOs are made after the reopening, instead of using the fixture's, which came from the
    // earlier database.
    std::unique_ptr<CDAOClassFolderInfoBase> classes = m_factory->CreateClassFolderDAO();
    std::unique_ptr<CDAOClassInfoBase> members = m_factory->CreateClassInfoDAO();
    std::unique_ptr<CDAOStudentInfoBase> students = m_factory->CreateStudentDAO();
    // InsertUnique reports failure as -1 and the other writes as false; the lambdas bring both to
    // one bool.
    const std::function<bool()> writes[] = {
        [&] { return classes->DeleteAll(); },
        [&] { return classes->InsertUnique(ClassFolderRecord()) != -1; },
        [&] { return classes->UpdateName(ClassFolderRecord()); },
        [&] { return members->Insert(ClassInfoRecord()); },
        [&] { return members->UpdateStudentID(ClassInfoRecord(), 1); },
        [&] { return students->InsertUnique(StudentRecord()) != -1; },
        [&] { return students->UpdateMark(StudentRecord()); },
    };
    for (size_t i = 0; i < std::size(writes); ++i) {
        EXPECT_FALSE(writes[i]()) << i;
        EXPECT_TRUE(m_messages.contains("Invalid Database!")) << i;
        // Cleared each time, so every write has to raise its own message rather than pass on an
        // earlier one.
        m_messages.clear();
    }
}

TEST_F(ClassDataTest, ASelectClearsTheListOfTheOneBefore)
{
    AddClass(1, "Maths");
    AddClass(2, "Art");
    const ClassFolderList* all = m_classes->SelectAll();
    EXPECT_EQ(all->size(), 2u);
    ClassFolderRecord art;
    art.SetClassID(2);
    // The same pointer comes back with new contents: the two rows of SelectAll are gone after this
    // call. A caller that needs an earlier result must copy it before the next select on the same
    // DAO.
    EXPECT_EQ(m_classes->SelectByClassID(art), all);
    EXPECT_EQ(Names(all), QStringList{"2 Art"});
}
