// The editor's operations on a working copy: each lands in the working copy's tables at once.
#include "manager/ClassEditorModel.h"

#include "classdb/FactoryClassResource.h"
#include "manager/tests/ManagerFixture.h"

#include <memory>

namespace {

class ClassEditorModelTest : public ManagerFixture {
protected:
    // Builds the small school that the tests below count on, then opens the factory on it and the
    // model on the factory. The class list is loaded last, so that Select finds its entries.
    void SetUp() override
    {
        ManagerFixture::SetUp();
        m_path = Data() + "/Class.db_tmp.db1";
        // Maths: Ann (pen 5) and Bob (pen 6); Art: Bob (pen 3) and Cy; Dan is in no class.
        MakeDatabase(m_path, {{1, "Maths"}, {2, "Art"}},
            {{1, "Ann", "Lee", "9"}, {2, "Bob", "Ray", "10"}, {3, "Cy", "Dee", ""}, {4, "Dan", "Fox", ""}},
            {{1, 1, 5}, {1, 2, 6}, {2, 2, 3}, {2, 3, -1}});
        m_factory = DataAccess::NewFactoryDLLClassSQLite();
        ASSERT_TRUE(m_factory->Open(m_path, QString::fromUtf16(kClassConnectionName)));
        m_model = std::make_unique<ClassEditorModel>(*m_factory, m_path);
        // These two are static and outlive the model. Without the reset, the numbers and sort
        // directions would depend on which tests ran before.
        ClassEditorModel::s_nNewStudentCounter = 1;
        ClassEditorModel::s_sortDescendingNext = {};
        m_model->LoadClassList();
    }
    void TearDown() override
    {
        // The model was built on a reference to the factory, so it has to go first; the files are
        // left to the base class after both are gone.
        m_model.reset();
        m_factory.reset();
        ManagerFixture::TearDown();
    }

    // Looks the class up by name because the model selects by list index, not by class ID. If the
    // name is missing, FAIL ends this helper only and the test goes on.
    void Select(const char* name)
    {
        const auto& entries = m_model->ClassEntries();
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].record.GetClassName() == QString::fromUtf8(name))
                return m_model->SelectClass(int(i));
        FAIL() << "no class " << name;
    }
    // Gives the row's present position, or -1. Tests ask again after changing a name, since the
    // old name no longer finds the row.
    int RowOf(const char* first) const
    {
        const auto& rows = m_model->GridRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].firstName == QString::fromUtf8(first))
                return int(i);
        return -1;
    }
    // Reads one column in the grid's current order: 1 is the pen, 2 the first name, 3 the last
    // name and anything else the mark.
    std::vector<QString> Column(int column) const
    {
        std::vector<QString> texts;
        for (const auto& row : m_model->GridRows())
            texts.push_back(column == 1 ? row.pen
                    : column == 2       ? row.firstName
                    : column == 3       ? row.lastName
                                        : row.mark);
        return texts;
    }

    QString m_path;
    std::unique_ptr<DataAccess::CFactoryClassResource> m_factory;
    std::unique_ptr<ClassEditorModel> m_model;
};

TEST_F(ClassEditorModelTest, LoadsTheSelectedClassesMembersWithTheirPens)
{
    Select("Art");
    EXPECT_EQ(Column(2), (std::vector<QString>{"Bob", "Cy"}));
    // Cy's stored pen is -1, which means none and is shown as an empty cell.
    EXPECT_EQ(Column(1), (std::vector<QString>{"3", ""}));
    EXPECT_EQ(m_model->m_nCurrentClassID, 2);
}

TEST_F(ClassEditorModelTest, ClassesAreAddedRenamedAndDeletedInTheWorkingCopy)
{
    EXPECT_EQ(m_model->ProposedClassName(), "New Class");
    m_model->AddClass("New Class");
    EXPECT_EQ(m_model->ProposedClassName(), "New Class 1");
    m_model->AddClass("New Class 1");
    EXPECT_EQ(m_model->ProposedClassName(), "New Class 2");
    EXPECT_EQ(Classes(m_path), (ClassRows{{1, "Maths"}, {2, "Art"}, {3, "New Class"}, {4, "New Class 1"}}));
    // This is the index in the list, not the class ID: the class just added is the fourth entry
    // with ID 4, and it is selected at once. The renaming below acts on it without a Select.
    EXPECT_EQ(m_model->m_nSelectedClass, 3);
    EXPECT_FALSE(m_model->m_bSaved);

    m_model->RenameClass("Drama");
    EXPECT_EQ(Classes(m_path).count({4, "Drama"}), 1u);

    // Deleting Art takes Cy (in no other class) and keeps Bob (also in Maths).
    Select("Art");
    ASSERT_TRUE(m_model->DeleteClass());
    EXPECT_EQ(Classes(m_path), (ClassRows{{1, "Maths"}, {3, "New Class"}, {4, "Drama"}}));
    // Dan is in no class either, yet he stays: only members of the deleted class are looked at.
    EXPECT_EQ(Students(m_path),
        (StudentRows{{1, "Ann", "Lee", "9"}, {2, "Bob", "Ray", "10"}, {4, "Dan", "Fox", ""}}));
    EXPECT_EQ(Members(m_path), (MemberRows{{1, 1, 5}, {1, 2, 6}}));
    EXPECT_EQ(m_model->m_nSelectedClass, -1);
    EXPECT_FALSE(m_model->DeleteClass()) << "nothing selected";
}

TEST_F(ClassEditorModelTest, ClassNamesAreCheckedAsTheNameDialogChecksThem)
{
    Select("Maths");
    // An empty refusal stands for an accepted name. "Maths" is refused for a new class but
    // accepted when renaming, because the selected class may keep its own name. Case and
    // surrounding spaces make a different name.
    struct Case {
        QString name;
        bool renaming;
        QString refusal;
    };
    const QString characters
        = "The file name can not contain the following characters: \r\n  \\ / : * ? \" < > |";
    std::vector<Case> cases = {
        {"", false, "Please input class name"},
        {"Art", false, "This class name already exists."},
        {"Art", true, "This class name already exists."},
        {"Maths", false, "This class name already exists."},
        {"Maths", true, ""},
        {"maths", false, ""},
        {" Maths ", false, ""},
    };
    // One case for each of the nine forbidden characters, placed in the middle as in "A:B".
    for (const QChar c : QStringLiteral("\\/:*?\"<>|"))
        cases.push_back({QStringLiteral("A") + c + QStringLiteral("B"), false, characters});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const auto refusal = m_model->CheckClassName(c.name, c.renaming);
        EXPECT_EQ(refusal.value_or(QString()), c.refusal);
    }
}

TEST_F(ClassEditorModelTest, NewStudentsTakeTheNextFreeNumberedNames)
{
    // AddStudent returns a message when it refuses and nothing when it succeeds, which is why
    // success is checked with ASSERT_FALSE.
    EXPECT_EQ(m_model->AddStudent().value_or(""), "Please select a class.");
    Select("Maths");
    ASSERT_FALSE(m_model->AddStudent());
    EXPECT_EQ(m_model->GridRows().back().firstName, "First Name1");
    EXPECT_EQ(m_model->GridRows().back().lastName, "Last Name1");
    // The counter is the program's: the next class's first new student is number 2.
    Select("Art");
    ASSERT_FALSE(m_model->AddStudent());
    EXPECT_EQ(m_model->GridRows().back().firstName, "First Name2");
    // First Name1 / Last Name1 is now one student in both classes.
    ClassEditorModel::s_nNewStudentCounter = 1;
    Select("Maths");
    // With the counter back at 1, number 1 is passed over as a member of Maths. Number 2 exists
    // only in Art, so that student joins Maths without a new record, and the counter ends at 3.
    ASSERT_FALSE(m_model->AddStudent());
    EXPECT_EQ(m_model->GridRows().back().firstName, "First Name2") << "Name1 is a member: the next free one";
    EXPECT_EQ(ClassEditorModel::s_nNewStudentCounter, 3);
    const auto students = Students(m_path);
    EXPECT_EQ(std::count_if(students.begin(), students.end(),
                  [](const auto& s) { return std::get<1>(s).startsWith("First Name"); }),
        2)
        << "a namesake outside the class is the same student";
}

TEST_F(ClassEditorModelTest, TheNameCheckFindsOneNamesakeInOrOutsideTheClass)
{
    Select("Maths");
    // 1 means a namesake outside the selected class, whose ID is left in m_nExistingStudentID. 2
    // means a member of the class, and 0 that there is nobody; first and last name must match
    // exactly, including case.
    EXPECT_EQ(m_model->CheckStudentName("Cy", "Dee"), 1);
    EXPECT_EQ(m_model->m_nExistingStudentID, 3);
    EXPECT_EQ(m_model->CheckStudentName("Ann", "Lee"), 2);
    EXPECT_EQ(m_model->CheckStudentName("ann", "Lee"), 0);
    EXPECT_EQ(m_model->CheckStudentName("Nobody", "Here"), 0);
}

TEST_F(ClassEditorModelTest, PenCellsReadAnOptionalSignAndDigits)
{
    // Leading blanks are skipped, then a sign directly followed by digits is read up to the first
    // other character. Nothing readable and zero both give -1, no pen. In " - 2" the blank after
    // the sign stops the reading before any digit.
    const std::pair<const char*, int> cases[] = {{"7", 7}, {"  12", 12}, {"+3", 3}, {"-4", -4}, {"5abc", 5},
        {"0", -1}, {"", -1}, {"abc", -1}, {" - 2", -1}, {"00", -1}};
    for (const auto& [text, pen] : cases)
        EXPECT_EQ(PenOfCell(text), pen) << text;
}

TEST_F(ClassEditorModelTest, CellEditsAreValidatedAndWrittenAtOnce)
{
    Select("Maths");
    const int ann = RowOf("Ann");
    struct Case {
        int column;
        QString typed;
        QString shown;
        QString message;
    };
    // The cases run in order on the same row and build on each other. The pen goes from 5 to none
    // to 8, and the mark from "A+" to empty; the last values are the ones looked for in the
    // tables. An empty first name is undone silently, the other bad names with a message.
    const Case cases[] = {
        {1, "5abc", "5", ""},
        {1, "0", "", ""},
        {1, "8", "8", ""},
        {2, "", "Ann", ""},
        {2, "Ann ", "Ann", "Can't allow space chacater in the end of the name"},
        {3, "L<e", "Lee",
            "The file name can not contain the following characters: \r\n  \\ / : * ? \" < > |"},
        {4, "A+", "A+", ""},
        {4, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The old text is taken from the grid before each edit, so it includes what the previous
        // case left there.
        const QString old = c.column == 1 ? m_model->GridRows()[ann].pen
            : c.column == 2               ? m_model->GridRows()[ann].firstName
            : c.column == 3               ? m_model->GridRows()[ann].lastName
                                          : m_model->GridRows()[ann].mark;
        const auto outcome = m_model->EditCell(ann, c.column, old, c.typed);
        EXPECT_EQ(outcome.cellText, c.shown);
        EXPECT_EQ(outcome.message, c.message);
    }
    EXPECT_EQ(Members(m_path).count({1, 1, 8}), 1u);
    EXPECT_EQ(Students(m_path).count({1, "Ann", "Lee", ""}), 1u);
}

TEST_F(ClassEditorModelTest, ANameEditToAMemberOfAnotherClassMergesTheTwo)
{
    Select("Maths");
    // Ann Lee becomes Cy Dee, who is in Art: one student in both classes, Ann's pen kept.
    ASSERT_TRUE(m_model->EditCell(RowOf("Ann"), 2, "Ann", "Cy").applied);
    // After the first edit the row reads Cy Lee, whom nobody else is called, so it was a plain
    // renaming. This second edit meets Cy Dee, ID 3: student 1 disappears, the membership {1, 1,
    // 5} becomes {1, 3, 5}, and Cy's empty mark wins over Ann's "9".
    ASSERT_TRUE(m_model->EditCell(RowOf("Cy"), 3, "Lee", "Dee").applied);
    EXPECT_EQ(Students(m_path),
        (StudentRows{{2, "Bob", "Ray", "10"}, {3, "Cy", "Dee", ""}, {4, "Dan", "Fox", ""}}));
    EXPECT_EQ(Members(m_path), (MemberRows{{1, 3, 5}, {1, 2, 6}, {2, 2, 3}, {2, 3, -1}}));
}

TEST_F(ClassEditorModelTest, ANameEditToAnotherMemberOfTheClassIsRefused)
{
    Select("Maths");
    // Ann Ray is still unique, so this edit goes through. It prepares the next one, which would
    // turn her into Bob Ray, already a member of Maths.
    ASSERT_TRUE(m_model->EditCell(RowOf("Ann"), 3, "Lee", "Ray").applied);
    const auto outcome = m_model->EditCell(RowOf("Ann"), 2, "Ann", "Bob");
    EXPECT_FALSE(outcome.applied);
    EXPECT_EQ(outcome.message, "Duplicated Student Name");
    EXPECT_EQ(outcome.cellText, "Ann");
    EXPECT_EQ(Students(m_path).count({1, "Ann", "Ray", "9"}), 1u);
}

TEST_F(ClassEditorModelTest, ANameEditMeetingSeveralNamesakesKeepsTheStudent)
{
    // Two Dan Fox already (one in Art): the edited student stays with its memberships.
    {
        // The rows are added over a second connection, which is closed by the end of the block
        // before the model works on the file again.
        CDbSQLite db;
        ASSERT_TRUE(db.Open(m_path));
        ASSERT_TRUE(db.Execute(u"insert into StudentInfo values (5, 'Dan', 'Fox', '')"));
        ASSERT_TRUE(db.Execute(u"insert into ClassInfo values (2, 5, 9)"));
    }
    Select("Maths");
    ASSERT_TRUE(m_model->EditCell(RowOf("Ann"), 2, "Ann", "Dan").applied);
    // Two students called Dan Fox match, so there is no single one to merge with. Student 1 takes
    // the name but keeps the ID, the mark "9" and pen 5. RowOf finds the right row because neither
    // of the others is in Maths.
    ASSERT_TRUE(m_model->EditCell(RowOf("Dan"), 3, "Lee", "Fox").applied);
    EXPECT_EQ(Students(m_path).count({1, "Dan", "Fox", "9"}), 1u);
    EXPECT_EQ(Members(m_path).count({1, 1, 5}), 1u);
}

TEST_F(ClassEditorModelTest, PastedStudentsJoinTheClassAsTheSameStudents)
{
    Select("Maths");
    EXPECT_EQ(m_model->CopyStudents({}).value_or(""), "Please select student");
    ASSERT_FALSE(m_model->CopyStudents({RowOf("Ann")}));
    // Index -1 clears the selection. The copied student survives this and the change to Art.
    m_model->SelectClass(-1);
    EXPECT_EQ(m_model->PasteStudents().value_or(""), "Please select a class.");
    Select("Art");
    ASSERT_FALSE(m_model->PasteStudents());
    EXPECT_EQ(Column(2), (std::vector<QString>{"Bob", "Cy", "Ann"}));
    // Still four students: Ann got a second membership, not a second record.
    EXPECT_EQ(Students(m_path).size(), 4u);
    EXPECT_EQ(Members(m_path).count({2, 1, 5}), 1u) << "Ann with her copied pen";
    // Pasting into the class the rows came from adds nobody.
    Select("Maths");
    m_model->SelectAllStudents();
    ASSERT_FALSE(m_model->PasteStudents());
    EXPECT_EQ(Column(2).size(), 2u);
}

TEST_F(ClassEditorModelTest, DeletingAStudentKeepsItWhileAnotherClassHasIt)
{
    Select("Maths");
    // Both rows are looked up before the call, so they refer to the same grid. Ann is only in
    // Maths and loses her record, while Bob keeps his because of Art.
    m_model->DeleteStudents({RowOf("Ann"), RowOf("Bob")});
    EXPECT_EQ(Column(2), std::vector<QString>{});
    EXPECT_EQ(Students(m_path),
        (StudentRows{{2, "Bob", "Ray", "10"}, {3, "Cy", "Dee", ""}, {4, "Dan", "Fox", ""}}));
    EXPECT_EQ(Members(m_path), (MemberRows{{2, 2, 3}, {2, 3, -1}}));
}

TEST_F(ClassEditorModelTest, SortingFlipsEachColumnBetweenAscendingAndDescending)
{
    {
        // Cy joins Maths with pen 2, so the three pens load out of order and sorting has something
        // to do. His mark "9" equals Ann's and gives the mark column a tie.
        CDbSQLite db;
        ASSERT_TRUE(db.Open(m_path));
        ASSERT_TRUE(db.Execute(u"insert into ClassInfo values (1, 3, 2)"));
        ASSERT_TRUE(db.Execute(u"update StudentInfo set Mark = '9' where StudentID = 3"));
    }
    Select("Maths");
    m_model->SortByColumn(1);
    EXPECT_EQ(Column(1), (std::vector<QString>{"2", "5", "6"}));
    m_model->SortByColumn(1);
    EXPECT_EQ(Column(1), (std::vector<QString>{"6", "5", "2"}));
    m_model->SortByColumn(2);
    EXPECT_EQ(Column(2), (std::vector<QString>{"Ann", "Bob", "Cy"}));
    m_model->SortByColumn(3);
    EXPECT_EQ(Column(3), (std::vector<QString>{"Dee", "Lee", "Ray"}));
    m_model->SortByColumn(3);
    EXPECT_EQ(Column(3), (std::vector<QString>{"Ray", "Lee", "Dee"}));
    // Marks compare as text: "10" before "9".
    m_model->SortByColumn(4);
    EXPECT_EQ(Column(4), (std::vector<QString>{"10", "9", "9"}));
    // Each column remembers its own direction. This is the second sort by first name, so it
    // descends although columns 3 and 4 were sorted in between.
    m_model->SortByColumn(2);
    EXPECT_EQ(Column(2), (std::vector<QString>{"Cy", "Bob", "Ann"}));
}

} // namespace
