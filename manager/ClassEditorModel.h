#pragma once
// What the class editor holds and does, without its window: the classes of the working copy,
// the students of the selected class, and every edit, each written at once into the working
// copy through its class factory. The window shows the model's lists and asks the user the
// questions (confirmations, the class name) before it calls an operation; an operation that
// refuses answers the message to show.

#include "classdb/ClassFolderRecord.h"
#include "classdb/StudentRecord.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace DataAccess {
class CFactoryClassResource;
}

// The nine characters a class or student name may not hold; false (with the message to show
// in *message) when the name holds one.
bool CheckNameCharacters(const QString& name, QString* message);
// The pen a typed pen cell stands for: an optional sign and digits after leading white space;
// nothing readable, and 0, give no pen (-1).
int PenOfCell(const QString& text);
// The pen as its cell shows it: empty for no pen.
QString PenCellText(int pen);

class ClassEditorModel {
public:
    // Change marks of class entries and student rows.
    static constexpr int kUnchanged = -1;
    static constexpr int kNew = 0;
    static constexpr int kChanged = 1;

    struct ClassEntry {
        ClassFolderRecord record;
        int mark = kUnchanged;
    };

    // One grid row as the grid shows it.
    struct GridRow {
        QString pen;
        QString firstName;
        QString lastName;
        QString mark;
    };

    // What an in-place edit of a cell ends with: the text the cell shows and, when the edit
    // was refused, the message to show (empty when none).
    struct EditOutcome {
        QString cellText;
        QString message;
        bool applied = false;
    };

    // workingCopyPath: where the factory's file lies, followed as the editor opens others.
    ClassEditorModel(DataAccess::CFactoryClassResource& workingCopy, const QString& workingCopyPath);

    // The editor emptied: no class selected, nothing copied, the counters of classes reset.
    void ResetEditor();
    void LoadClassList();
    // False when the working copy is not open (the grid stays empty).
    bool LoadStudents();
    void SelectClass(int row);

    // Classes. The caller ran the class name dialog before, with ProposedClassName.
    QString ProposedClassName() const;
    // The refusal of a name in the class name dialog, or nothing for an accepted name; a
    // rename may keep the selected class's own name.
    std::optional<QString> CheckClassName(const QString& name, bool renaming) const;
    void AddClass(const QString& name);
    void RenameClass(const QString& name);
    // Nothing when no class is selected.
    bool DeleteClass();
    void ApplyClassChanges();

    // Students. Each answers the message to show when it is refused.
    std::optional<QString> AddStudent();
    // The rows to delete from the selected class, after the user confirmed.
    void DeleteStudents(const std::vector<int>& rows);
    std::optional<QString> CopyStudents(const std::vector<int>& rows);
    void SelectAllStudents();
    std::optional<QString> PasteStudents();
    // An in-place edit of a grid cell (columns 1 to 4) from oldText to newText.
    EditOutcome EditCell(int row, int column, const QString& oldText, const QString& newText);
    // Sorts the grid by a column (1 to 4) through a query of its own on the working copy;
    // every column's direction flips with each click, starting ascending.
    void SortByColumn(int column);
    // 0: no single namesake; 1: one namesake outside the selected class; 2: one inside it.
    int CheckStudentName(const QString& firstName, const QString& lastName);
    void ApplyStudentChanges();

    // The lists the window shows.
    const std::vector<ClassEntry>& ClassEntries() const { return m_classEntries; }
    const std::vector<GridRow>& GridRows() const { return m_gridRows; }
    const std::vector<StudentRecord>& StudentRows() const { return m_studentRows; }
    const std::vector<int>& RowPens() const { return m_rowPens; }
    const std::vector<StudentRecord>& CopiedRows() const { return m_copiedRows; }
    const std::vector<int>& CopiedPens() const { return m_copiedPens; }

    int m_nSelectedClass = -1;
    int m_nCurrentClassID = -1;
    QString m_strCurrentClassName;
    int m_nNewClassCounter = 0;
    int m_nExistingStudentID = -1;
    int m_nNameCheckResult = 0;
    bool m_bSaved = true;
    // Program-wide, as the Part of each program run keeps them.
    static int s_nNewStudentCounter;
    static std::array<bool, 4> s_sortDescendingNext;

    // The import's way in: a row appended with both marks new, then applied.
    void AppendNewStudent(const StudentRecord& student, int pen);
    // The import's class: the class of a row, found by its stored name, becomes the selected and
    // current one; false when the row's class is not stored or no stored class has its name.
    bool SelectStoredClass(int row);

private:
    void ClearStudents();
    // A grid row of the student with both marks.
    void AppendRow(const StudentRecord& student, int pen, int marks);
    void MergeIntoNamesake(const StudentRecord& edited);

    DataAccess::CFactoryClassResource& m_work;
    const QString& m_workPath;
    std::vector<ClassEntry> m_classEntries;
    std::vector<int> m_deletedClassIds;
    std::vector<StudentRecord> m_studentRows;
    std::vector<int> m_rowPens;
    std::vector<GridRow> m_gridRows;
    std::vector<int> m_deletedStudentIds;
    std::vector<StudentRecord> m_copiedRows;
    std::vector<int> m_copiedPens;
};
