/*
 * Keeps the class and student lists in memory and carries each edit through to the working copy.
 * An edit marks its entry or row as new or changed, or queues an id for deletion; an apply step
 * then turns marks and queues into database calls, resets them and clears the saved flag.
 * ApplyClassChanges does this for classes and ApplyStudentChanges for students. Adding a student
 * also relies on CheckStudentName having run just before, since its result and the id it found
 * travel through members. Student rows, pens and grid texts sit in three parallel vectors that
 * share one index.
 */
#include "manager/ClassEditorModel.h"

#include "classdb/DBException.h"
#include "classdb/DbSQLite.h"
#include "classdb/FactoryClassResource.h"
#include "manager/ClassDatabaseFiles.h"
#include "manager/ClassManagementText.h"

#include <algorithm>

namespace {

using namespace DataAccess;

// Written as a string so that CheckNameCharacters can walk it as a string view, which leaves out
// the terminating zero.
constexpr char16_t kForbidden[] = u"\\/:*?\"<>|";

// Builds the key or row for the membership calls. Callers pass -1 for the id a lookup does not
// use, and the default pen of -1 stands for no pen.
ClassInfoRecord Membership(int classID, int studentID, int pen = -1)
{
    ClassInfoRecord record;
    record.SetClassID(classID);
    record.SetStudentID(studentID);
    record.SetPenID(pen);
    return record;
}

StudentRecord StudentWithID(int studentID)
{
    StudentRecord record;
    record.SetStudentID(studentID);
    return record;
}

StudentRecord StudentNamed(const QString& first, const QString& last)
{
    StudentRecord record;
    record.SetFirstName(first);
    record.SetLastName(last);
    return record;
}

// The marks of a student row live in its ClassID (record) and PenID (membership) fields.
int RecordMark(const StudentRecord& row)
{
    return row.GetClassID();
}
int MembershipMark(const StudentRecord& row)
{
    return row.GetPenID();
}
// Because the marks occupy these two fields, a row held by the model carries neither its real
// class nor its real pen there. The class is m_nCurrentClassID and the pen is the m_rowPens entry
// of the same index; code that writes a membership must take both from those places.
void SetMarks(StudentRecord& row, int record, int membership)
{
    row.SetClassID(record);
    row.SetPenID(membership);
}

} // namespace

// ResetEditor leaves this counter alone, so the numbering of proposed student names goes on when
// another database is opened.
int ClassEditorModel::s_nNewStudentCounter = 1;
std::array<bool, 4> ClassEditorModel::s_sortDescendingNext{};

// Stops at the first forbidden character. An empty name passes, so callers that need a name test
// for that themselves, and message may be null when only the answer matters.
bool CheckNameCharacters(const QString& name, QString* message)
{
    for (const char16_t c : std::u16string_view(kForbidden)) {
        if (name.contains(QChar(c))) {
            if (message)
                *message = QStringLiteral("The file name can not contain the following characters: \r\n  "
                                          "\\ / : * ? \" < > |");
            return false;
        }
    }
    return true;
}

// Reading stops at the first character that is not a digit, so " 12a" gives 12 and "-5" gives -5.
// A typed "-1" ends as -1 too and therefore means no pen.
int PenOfCell(const QString& text)
{
    qsizetype at = 0;
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    bool negative = false;
    if (at < text.size() && (text.at(at) == QLatin1Char('+') || text.at(at) == QLatin1Char('-'))) {
        negative = text.at(at) == QLatin1Char('-');
        ++at;
    }
    long long value = 0;
    while (at < text.size() && text.at(at) >= QLatin1Char('0') && text.at(at) <= QLatin1Char('9')) {
        // The cap is applied after every digit, so the next multiplication cannot overflow and the
        // result fits an int with either sign. For example, 99999999999 gives 2147483647.
        value = std::min<long long>(value * 10 + (text.at(at).unicode() - u'0'), 0x7FFFFFFF);
        ++at;
    }
    const int pen = int(negative ? -value : value);
    return pen == 0 ? -1 : pen;
}

// Counterpart of PenOfCell: a typed 0 becomes -1 there and comes back from here as an empty cell.
QString PenCellText(int pen)
{
    return pen == -1 ? QString() : QString::number(pen);
}

ClassEditorModel::ClassEditorModel(CFactoryClassResource& workingCopy, const QString& workingCopyPath)
    : m_work(workingCopy)
    , m_workPath(workingCopyPath)
{
}

// Empties the lists in memory only; the working copy is not touched. It is also the one place
// besides a new copy or select-all where copied students are dropped.
void ClassEditorModel::ResetEditor()
{
    m_nNewClassCounter = 0;
    m_nSelectedClass = -1;
    m_nCurrentClassID = -1;
    m_classEntries.clear();
    m_deletedClassIds.clear();
    ClearStudents();
    m_copiedRows.clear();
    m_copiedPens.clear();
    m_bSaved = true;
}

// Clears the three parallel vectors together, which keeps their indexes in step, and drops
// deletions that were not applied yet. The copied students stay, so they can be pasted after
// another class is selected.
void ClassEditorModel::ClearStudents()
{
    m_studentRows.clear();
    m_rowPens.clear();
    m_gridRows.clear();
    m_deletedStudentIds.clear();
}

// Entries come straight from the database and so start unchanged. The selected row is not adjusted
// here; a caller that reloads the list has to select again.
void ClassEditorModel::LoadClassList()
{
    m_classEntries.clear();
    if (!m_work.IsOpen())
        return;
    auto folders = m_work.CreateClassFolderDAO();
    for (const ClassFolderRecord& folder : *folders->SelectAll())
        m_classEntries.push_back({folder, kUnchanged});
}

void ClassEditorModel::SelectClass(int row)
{
    // A row outside the list becomes -1, for which LoadStudents just leaves the grid empty.
    m_nSelectedClass = row >= 0 && row < int(m_classEntries.size()) ? row : -1;
    LoadStudents();
}

// The only place where rows are added to the three vectors, so that one index always means the
// same student in each. Both marks get the same value: kUnchanged for rows read from the database,
// kNew for rows still to be written.
void ClassEditorModel::AppendRow(const StudentRecord& student, int pen, int marks)
{
    StudentRecord row = student;
    SetMarks(row, marks, marks);
    m_studentRows.push_back(row);
    m_rowPens.push_back(pen);
    m_gridRows.push_back(
        {PenCellText(pen), student.GetFirstName(), student.GetLastName(), student.GetMark()});
}

// Finds the class by its name and then follows its memberships to the students. True can also mean
// an empty grid: no class is selected, or the name does not match exactly one stored class. In
// those cases m_nCurrentClassID keeps its former value.
bool ClassEditorModel::LoadStudents()
{
    ClearStudents();
    if (!m_work.IsOpen())
        return false;
    if (m_nSelectedClass < 0 || m_nSelectedClass >= int(m_classEntries.size()))
        return true;
    m_strCurrentClassName = m_classEntries[m_nSelectedClass].record.GetClassName();
    auto folders = m_work.CreateClassFolderDAO();
    ClassFolderRecord named;
    named.SetClassName(m_strCurrentClassName);
    const ClassFolderList* found = folders->SelectByName(named);
    if (found->size() != 1)
        return true;
    m_nCurrentClassID = found->front().GetClassID();
    auto members = m_work.CreateClassInfoDAO();
    auto students = m_work.CreateStudentDAO();
    const ClassInfoList memberships = *members->SelectByClass(Membership(m_nCurrentClassID, -1));
    for (const ClassInfoRecord& member : memberships) {
        // A membership whose student id does not lead to exactly one record is passed over and
        // gets no grid row.
        const StudentList* student = students->SelectByID(StudentWithID(member.GetStudentID()));
        if (student->size() == 1)
            AppendRow(student->front(), member.GetPenID(), kUnchanged);
    }
    return true;
}

QString ClassEditorModel::ProposedClassName() const
{
    const QString stem = ClassManagementText(u"NewClass", u"New Class");
    // The counter rises with every class added, whatever its name. The first proposal is the bare
    // stem, and after one added class it is "New Class 1" with the default text.
    return m_nNewClassCounter == 0 ? stem : QStringLiteral("%1 %2").arg(stem).arg(m_nNewClassCounter);
}

// The checks run from cheap to costly: empty name, forbidden characters, open database, then the
// lookup of stored classes with that name. The first one that fails supplies the message.
std::optional<QString> ClassEditorModel::CheckClassName(const QString& name, bool renaming) const
{
    if (name.isEmpty())
        return ClassManagementText(u"ClassNameEmptyErrMsg", u"Please input class name");
    QString message;
    if (!CheckNameCharacters(name, &message))
        return message;
    if (!m_work.IsOpen())
        return ClassManagementText(u"NoDBErrorMsg", u"Please open a database.");
    ClassFolderRecord named;
    named.SetClassName(name);
    auto folders = m_work.CreateClassFolderDAO();
    for (const ClassFolderRecord& folder : *folders->SelectByName(named)) {
        // Keeping a class's own name on rename is no change, not a duplicate.
        const bool itself = renaming && m_nSelectedClass >= 0 && m_nSelectedClass < int(m_classEntries.size())
            && folder.GetClassID() == m_classEntries[m_nSelectedClass].record.GetClassID();
        if (!itself)
            return ClassManagementText(u"ClassNameExistErrMsg", u"This class name already exists.");
    }
    return std::nullopt;
}

// Expects a name that CheckClassName accepted. The entry is written before the selection moves,
// because LoadStudents looks the class up by name in the database and would not find it otherwise.
void ClassEditorModel::AddClass(const QString& name)
{
    ClassFolderRecord record;
    record.SetClassName(name);
    m_classEntries.push_back({record, kNew});
    ++m_nNewClassCounter;
    m_strCurrentClassName = name;
    ApplyClassChanges();
    m_nSelectedClass = int(m_classEntries.size()) - 1;
    LoadStudents();
}

void ClassEditorModel::RenameClass(const QString& name)
{
    if (m_nSelectedClass < 0 || m_nSelectedClass >= int(m_classEntries.size()))
        return;
    ClassEntry& entry = m_classEntries[m_nSelectedClass];
    // An unchanged name ends here, so it causes no write and does not mark the database as
    // unsaved.
    if (entry.record.GetClassName() == name)
        return;
    entry.record.SetClassName(name);
    entry.mark = kChanged;
    ApplyClassChanges();
    m_strCurrentClassName = name;
}

bool ClassEditorModel::DeleteClass()
{
    if (m_nSelectedClass < 0 || m_nSelectedClass >= int(m_classEntries.size()))
        return false;
    const ClassEntry entry = m_classEntries[m_nSelectedClass];
    ClearStudents();
    // A class with id -1 was never stored, so there is nothing to delete in the database and only
    // the list entry goes.
    if (entry.record.GetClassID() != -1)
        m_deletedClassIds.push_back(entry.record.GetClassID());
    m_classEntries.erase(m_classEntries.begin() + m_nSelectedClass);
    m_nSelectedClass = -1;
    ApplyClassChanges();
    return true;
}

// Writes names and new classes first, then deletions. Without an open working copy it returns
// early and keeps marks and queued ids as they are.
void ClassEditorModel::ApplyClassChanges()
{
    if (!m_work.IsOpen())
        return;
    auto folders = m_work.CreateClassFolderDAO();
    auto members = m_work.CreateClassInfoDAO();
    auto membersOfStudent = m_work.CreateClassInfoDAO();
    auto students = m_work.CreateStudentDAO();
    for (ClassEntry& entry : m_classEntries) {
        if (entry.mark == kChanged) {
            folders->UpdateName(entry.record);
        } else if (entry.mark == kNew) {
            m_nCurrentClassID = folders->InsertUnique(entry.record);
            // The id given by the insert is kept in the entry, since later renames, deletions and
            // duplicate checks identify the class by it.
            entry.record.SetClassID(m_nCurrentClassID);
        }
    }
    for (const int classID : m_deletedClassIds) {
        ClassFolderRecord folder;
        folder.SetClassID(classID);
        folders->DeleteByClassID(folder);
        // The memberships are copied out of the DAO's list, and a second membership DAO answers
        // the question per student, so the loop does not depend on a list that other queries might
        // replace.
        const ClassInfoList memberships = *members->SelectByClass(Membership(classID, -1));
        for (const ClassInfoRecord& member : memberships) {
            // A student of no other class goes with the class.
            if (membersOfStudent->SelectByStudent(Membership(-1, member.GetStudentID()))->size() == 1)
                students->DeleteByID(StudentWithID(member.GetStudentID()));
        }
        // Must come after the loop. While the memberships of this class are still stored, a count
        // of 1 means the student belongs to this class alone; deleted earlier, the same student
        // would count 0 and be left behind without a class.
        members->DeleteByClass(Membership(classID, -1));
    }
    for (ClassEntry& entry : m_classEntries)
        entry.mark = kUnchanged;
    m_deletedClassIds.clear();
    m_bSaved = false;
}

// Compares against what is stored, not against the grid. Several namesakes give 0 just like none,
// because no single student can be picked. m_nExistingStudentID is set only when there is exactly
// one namesake, so it is meaningful only after a result of 1 or 2.
int ClassEditorModel::CheckStudentName(const QString& firstName, const QString& lastName)
{
    if (!m_work.IsOpen())
        return 0;
    auto students = m_work.CreateStudentDAO();
    const StudentList* namesakes = students->SelectByName(StudentNamed(firstName, lastName));
    if (namesakes->size() != 1)
        return 0;
    m_nExistingStudentID = namesakes->front().GetStudentID();
    auto members = m_work.CreateClassInfoDAO();
    return members->SelectByClassAndStudent(Membership(m_nCurrentClassID, m_nExistingStudentID))->empty() ? 1
                                                                                                          : 2;
}

// CheckStudentName must have run for this very name first. Its result decides what gets written: 0
// creates a student and a membership, 1 adds a membership for the existing student, and 2 writes
// nothing. Applying after each row matters, because that one result holds for every new row in the
// list.
void ClassEditorModel::AppendNewStudent(const StudentRecord& student, int pen)
{
    AppendRow(student, pen, kNew);
    ApplyStudentChanges();
}

// Moves the selection without loading the students, so the grid still shows the former rows until
// LoadStudents runs.
bool ClassEditorModel::SelectStoredClass(int row)
{
    if (row < 0 || row >= int(m_classEntries.size()) || !m_work.IsOpen())
        return false;
    const ClassFolderRecord& shown = m_classEntries[row].record;
    if (shown.GetClassID() == -1)
        return false;
    auto folders = m_work.CreateClassFolderDAO();
    const ClassFolderList* found = folders->SelectByName(shown);
    if (found->empty())
        return false;
    m_nSelectedClass = row;
    m_nCurrentClassID = found->front().GetClassID();
    return true;
}

std::optional<QString> ClassEditorModel::AddStudent()
{
    if (m_nSelectedClass < 0)
        return ClassManagementText(u"SelectClassWarningMsg", u"Please select a class.");
    const QString firstStem = ClassManagementText(u"FirstName", u"First Name");
    const QString lastStem = ClassManagementText(u"LastName", u"Last Name");
    // The next numbered names that no member of the class has, so that Add never sticks.
    QString first;
    QString last;
    // With the counter at 3 and number 3 already in the class, the check gives 2 and the loop
    // tries 4. If that name is free it is used, and the counter ends at 5 for the next call. A
    // closed working copy gives 0, so the loop ends there too.
    for (;; ++s_nNewStudentCounter) {
        first = firstStem + QString::number(s_nNewStudentCounter);
        last = lastStem + QString::number(s_nNewStudentCounter);
        m_nNameCheckResult = CheckStudentName(first, last);
        if (m_nNameCheckResult != 2)
            break;
    }
    StudentRecord student = StudentNamed(first, last);
    if (m_nNameCheckResult == 1) {
        auto students = m_work.CreateStudentDAO();
        const StudentList* namesakes = students->SelectByName(student);
        if (namesakes->size() == 1)
            student.SetStudentID(namesakes->front().GetStudentID());
    }
    AppendNewStudent(student, -1);
    ++s_nNewStudentCounter;
    return std::nullopt;
}

// Rows outside the list and students without a stored id are skipped. The ids must be applied
// before the reload, because LoadStudents clears the queue.
void ClassEditorModel::DeleteStudents(const std::vector<int>& rows)
{
    for (const int row : rows) {
        if (row >= 0 && row < int(m_studentRows.size()) && m_studentRows[row].GetStudentID() != -1)
            m_deletedStudentIds.push_back(m_studentRows[row].GetStudentID());
    }
    ApplyStudentChanges();
    LoadStudents();
}

// The former copy is dropped even when no row is given. Rows are taken as snapshots, so later
// edits in the grid do not alter what is pasted.
std::optional<QString> ClassEditorModel::CopyStudents(const std::vector<int>& rows)
{
    m_copiedRows.clear();
    m_copiedPens.clear();
    if (rows.empty())
        return ClassManagementText(u"StudentSelectionFailMsg", u"Please select student");
    for (const int row : rows) {
        if (row < 0 || row >= int(m_studentRows.size()))
            continue;
        m_copiedRows.push_back(m_studentRows[row]);
        m_copiedPens.push_back(PenOfCell(m_gridRows[row].pen));
    }
    return std::nullopt;
}

// Besides gathering all rows it copies them at once, replacing the former copy. An empty class
// leaves an empty copy and gives no message.
void ClassEditorModel::SelectAllStudents()
{
    std::vector<int> rows(m_studentRows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = int(i);
    m_copiedRows.clear();
    m_copiedPens.clear();
    if (!rows.empty())
        CopyStudents(rows);
}

std::optional<QString> ClassEditorModel::PasteStudents()
{
    // Without a class the pasted rows would be written nowhere and vanish.
    if (m_nSelectedClass < 0)
        return ClassManagementText(u"SelectClassWarningMsg", u"Please select a class.");
    const std::vector<StudentRecord> copied = m_copiedRows;
    const std::vector<int> pens = m_copiedPens;
    for (size_t i = 0; i < copied.size(); ++i) {
        // Only names and mark are taken over, not the id, so each student is matched afresh by
        // name. A student known only in another class gets a membership here with the copied pen
        // and keeps the stored mark; one already in this class is not added again.
        StudentRecord student = StudentNamed(copied[i].GetFirstName(), copied[i].GetLastName());
        student.SetMark(copied[i].GetMark());
        m_nNameCheckResult = CheckStudentName(student.GetFirstName(), student.GetLastName());
        AppendNewStudent(student, pens[i]);
    }
    // Rows whose check gave 2 were appended to the grid but not stored. Reloading removes them and
    // shows the stored marks of the students that were linked.
    LoadStudents();
    return std::nullopt;
}

ClassEditorModel::EditOutcome ClassEditorModel::EditCell(
    int row, int column, const QString& oldText, const QString& newText)
{
    // Starts as a refusal that puts the old text back, so each early return leaves the cell as it
    // was.
    EditOutcome outcome{oldText, {}, false};
    if (row < 0 || row >= int(m_studentRows.size()) || column < 1 || column > 4)
        return outcome;
    if (column == 2 || column == 3) {
        if (newText.isEmpty())
            return outcome;
        if (newText.endsWith(QLatin1Char(' '))) {
            outcome.message = ClassManagementText(
                u"SpaceCharacterErrorMsg", u"Can't allow space chacater in the end of the name");
            return outcome;
        }
        if (!CheckNameCharacters(newText, &outcome.message))
            return outcome;
    }
    outcome.cellText = newText;
    if (newText == oldText)
        return outcome;
    StudentRecord& student = m_studentRows[row];
    GridRow& cells = m_gridRows[row];
    const bool stored = student.GetStudentID() != -1;
    if (column == 1) {
        const int pen = PenOfCell(newText);
        // The cell shows the pen that was stored, not what was typed around it.
        outcome.cellText = PenCellText(pen);
        cells.pen = outcome.cellText;
        m_rowPens[row] = pen;
        // A pen belongs to the membership, so the student's own mark is left alone and only the
        // membership gets written.
        SetMarks(student, RecordMark(student), stored ? kChanged : kNew);
    } else {
        // Taken before the mark is set, so that restoring it after a refused name brings back both
        // the names and the marks.
        const StudentRecord before = student;
        if (column == 2) {
            student.SetFirstName(newText);
            cells.firstName = newText;
        } else if (column == 3) {
            student.SetLastName(newText);
            cells.lastName = newText;
        } else {
            student.SetMark(newText);
            cells.mark = newText;
        }
        if (stored)
            SetMarks(student, kChanged, MembershipMark(student));
        if (column == 2 || column == 3) {
            // Only a namesake that is another student of this class refuses the name.
            const int check = CheckStudentName(cells.firstName, cells.lastName);
            if (check == 2 && m_nExistingStudentID != student.GetStudentID()) {
                student = before;
                cells.firstName = before.GetFirstName();
                cells.lastName = before.GetLastName();
                outcome.cellText = oldText;
                outcome.message = QStringLiteral("Duplicated Student Name");
                return outcome;
            }
            // A result of 2 that survives to here means the student found itself, which is no
            // conflict and counts as 0. A result of 1 lets the edit through, and MergeIntoNamesake
            // then joins the two students.
            m_nNameCheckResult = check == 2 ? 0 : check;
        }
    }
    ApplyStudentChanges();
    outcome.applied = true;
    return outcome;
}

// Runs after the new name was stored, so the lookup by name can return the edited student too,
// which is why its own id is filtered out. Afterwards one record remains, the namesake's, holding
// the classes of both.
void ClassEditorModel::MergeIntoNamesake(const StudentRecord& edited)
{
    auto students = m_work.CreateStudentDAO();
    std::vector<int> others;
    for (const StudentRecord& namesake : *students->SelectByName(edited))
        if (namesake.GetStudentID() != edited.GetStudentID())
            others.push_back(namesake.GetStudentID());
    // With several namesakes there is no one student to merge into: the edited one stays.
    if (others.size() != 1)
        return;
    const int into = others.front();
    auto members = m_work.CreateClassInfoDAO();
    auto check = m_work.CreateClassInfoDAO();
    // Copied, because the loop deletes through the same DAO.
    const ClassInfoList memberships = *members->SelectByStudent(Membership(-1, edited.GetStudentID()));
    for (const ClassInfoRecord& member : memberships) {
        // A class both belong to keeps the namesake's own row.
        if (!check->SelectByClassAndStudent(Membership(member.GetClassID(), into))->empty())
            members->DeleteByClassAndStudent(member);
    }
    // By now the edited student has no membership left in a class the namesake is in, so moving
    // the rest cannot list the namesake twice in one class. The record itself is deleted last,
    // when nothing refers to it.
    members->UpdateStudentID(Membership(-1, into), edited.GetStudentID());
    students->DeleteByID(edited);
}

// Handles each row in a fixed order: student record, membership, changed record, changed pen;
// queued deletions follow. Without a selected class or an open working copy nothing is written and
// the marks stay.
void ClassEditorModel::ApplyStudentChanges()
{
    if (m_nSelectedClass < 0 || !m_work.IsOpen())
        return;
    auto students = m_work.CreateStudentDAO();
    auto members = m_work.CreateClassInfoDAO();
    for (size_t i = 0; i < m_studentRows.size(); ++i) {
        StudentRecord& row = m_studentRows[i];
        const int pen = m_rowPens[i];
        if (RecordMark(row) == kNew && m_nNameCheckResult == 0) {
            StudentRecord fresh = row;
            // The new id has to be in the row before the membership is inserted below, as that
            // insert takes the student id from it.
            row.SetStudentID(students->InsertUnique(fresh));
        }
        if (MembershipMark(row) == kNew) {
            if (m_nNameCheckResult == 0)
                members->Insert(Membership(m_nCurrentClassID, row.GetStudentID(), pen));
            else if (m_nNameCheckResult == 1) {
                row.SetStudentID(m_nExistingStudentID);
                members->Insert(Membership(m_nCurrentClassID, m_nExistingStudentID, pen));
            }
        }
        if (RecordMark(row) == kChanged) {
            students->UpdateFirstName(row);
            students->UpdateLastName(row);
            students->UpdateMark(row);
            MergeIntoNamesake(row);
        }
        if (MembershipMark(row) == kChanged)
            members->UpdatePen(Membership(m_nCurrentClassID, row.GetStudentID(), pen));
    }
    for (const int studentID : m_deletedStudentIds) {
        // The membership goes first here, so an empty result afterwards means the student is in no
        // class and can be deleted. A student of two classes removed from one still has a
        // membership and stays.
        members->DeleteByClassAndStudent(Membership(m_nCurrentClassID, studentID));
        if (members->SelectByStudent(Membership(-1, studentID))->empty())
            students->DeleteByID(StudentWithID(studentID));
    }
    for (StudentRecord& row : m_studentRows)
        SetMarks(row, kUnchanged, kUnchanged);
    m_deletedStudentIds.clear();
    m_bSaved = false;
}

// Rebuilds the grid from stored data. This works without saving first because edits are written to
// the working copy as they are made.
void ClassEditorModel::SortByColumn(int column)
{
    if (m_nSelectedClass < 0 || column < 1 || column > 4)
        return;
    ClearStudents();
    const bool descending = s_sortDescendingNext[column - 1];
    // The direction is kept per column and across classes: after an ascending sort by column 2,
    // the next sort by column 2 is descending even if another class is selected by then.
    s_sortDescendingNext[column - 1] = !descending;
    // The key and direction come from fixed texts; only the class id is a value.
    static constexpr const char16_t* kQueries[4][2] = {
        {u"select StudentInfo.StudentID, StudentInfo.FirstName, StudentInfo.LastName, StudentInfo.Mark, "
         u"ClassInfo.PenID from StudentInfo, ClassInfo where ClassInfo.ClassID = ? and StudentInfo.StudentID "
         u"= "
         u"ClassInfo.StudentID order by ClassInfo.PenID asc",
            u"select StudentInfo.StudentID, StudentInfo.FirstName, StudentInfo.LastName, StudentInfo.Mark, "
            u"ClassInfo.PenID from StudentInfo, ClassInfo where ClassInfo.ClassID = ? and "
            u"StudentInfo.StudentID = "
            u"ClassInfo.StudentID order by ClassInfo.PenID desc"},
        {u"select StudentInfo.StudentID, StudentInfo.FirstName, StudentInfo.LastName, StudentInfo.Mark, "
         u"ClassInfo.PenID from StudentInfo, ClassInfo where ClassInfo.ClassID = ? and StudentInfo.StudentID "
         u"= "
         u"ClassInfo.StudentID order by StudentInfo.FirstName asc",
            u"select StudentInfo.StudentID, StudentInfo.FirstName, StudentInfo.LastName, StudentInfo.Mark, "
            u"ClassInfo.PenID from StudentInfo, ClassInfo where ClassInfo.ClassID = ? and "
            u"StudentInfo.StudentID = "
            u"ClassInfo.StudentID order by StudentInfo.FirstName desc"},
        {u"select StudentInfo.StudentID, StudentInfo.FirstName, StudentInfo.LastName, StudentInfo.Mark, "
         u"ClassInfo.PenID from StudentInfo, ClassInfo where ClassInfo.ClassID = ? and StudentInfo.StudentID "
         u"= "
         u"ClassInfo.StudentID order by StudentInfo.LastName asc",
            u"select StudentInfo.StudentID, StudentInfo.FirstName, StudentInfo.LastName, StudentInfo.Mark, "
            u"ClassInfo.PenID from StudentInfo, ClassInfo where ClassInfo.ClassID = ? and "
            u"StudentInfo.StudentID = "
            u"ClassInfo.StudentID order by StudentInfo.LastName desc"},
        {u"select StudentInfo.StudentID, StudentInfo.FirstName, StudentInfo.LastName, StudentInfo.Mark, "
         u"ClassInfo.PenID from StudentInfo, ClassInfo where ClassInfo.ClassID = ? and StudentInfo.StudentID "
         u"= "
         u"ClassInfo.StudentID order by StudentInfo.Mark asc",
            u"select StudentInfo.StudentID, StudentInfo.FirstName, StudentInfo.LastName, StudentInfo.Mark, "
            u"ClassInfo.PenID from StudentInfo, ClassInfo where ClassInfo.ClassID = ? and "
            u"StudentInfo.StudentID = "
            u"ClassInfo.StudentID order by StudentInfo.Mark desc"},
    };
    CDbSQLite db;
    try {
        // A false result and an exception are treated alike: the rows were already cleared, so the
        // grid stays empty.
        if (!db.Open(m_workPath, QString::fromUtf16(kClassConnectionName)))
            return;
    } catch (const DBException&) {
        return;
    }
    auto statement = db.Prepare(kQueries[column - 1][descending ? 1 : 0]);
    statement->BindAll({m_nCurrentClassID});
    while (statement->Step()) {
        StudentRecord student;
        // The value indexes follow the select list shared by all eight queries: id, first name,
        // last name, mark, pen. Changing that order in one query means changing it in each of them
        // and here.
        student.SetStudentID(statement->ValueInt(0));
        student.SetFirstName(statement->ValueString(1));
        student.SetLastName(statement->ValueString(2));
        student.SetMark(statement->ValueString(3));
        AppendRow(student, statement->ValueInt(4), kUnchanged);
    }
}
