#pragma once
// One run of the student list import without its window: the rows of a class list file (four
// columns: pen number, first name, last name, mark; the first line a header), the checks of
// every line with the message and line number of the first bad one, and the storing of the
// rows into the chosen classes through the class editor's model. A run that meets a bad line
// stores nothing.

#include "classdb/StudentRecord.h"

#include <QString>
#include <optional>
#include <vector>

class ClassEditorModel;
struct Workbook;

// The kinds of file the import reads, as the editor's Import commands choose them.
enum class StudentListKind { Excel = 0, Text = 1, Csv = 2 };

class StudentListImport {
public:
    // The text of the line up to its first comma; the line keeps what follows the comma,
    // trimmed at both ends, and m_nSeparators counts the comma. Without a comma: the whole
    // line, which stays as it was.
    QString SplitField(QString& line);
    // False when the text ends with a space.
    static bool HasNoTrailingSpace(const QString& text);

    // Reads a .txt or .csv list (UTF-16 with its mark, else UTF-8); the message to show, with
    // its line number, or nothing when every line was good.
    std::optional<QString> ImportText(const QString& path, StudentListKind kind);
    // The first worksheet of an Excel 97-2003 workbook, its four columns by position, the
    // worksheet's row number in the messages.
    std::optional<QString> ImportWorkbookByPosition(const Workbook& book);
    // The worksheet "Sheet1", its columns found by the header names of the user's language in
    // its first row, the record number (from 1) in the messages.
    std::optional<QString> ImportWorkbookByHeader(const Workbook& book);
    // Checks one row of four cells (a line split, or a worksheet row) numbered line and
    // appends it; the message of its first bad cell otherwise.
    std::optional<QString> AddRow(
        const QString& pen, const QString& firstName, const QString& lastName, const QString& mark, int line);

    // Adds every row to each chosen class row of the model's class list, in order: a student
    // already in the class is skipped, a namesake elsewhere linked, any other added. A chosen
    // class that is not stored is stored first; the message when it still is not, and then
    // nothing is added. The last chosen class ends selected.
    std::optional<QString> StoreRows(ClassEditorModel& model, const std::vector<int>& classes);

private:
    std::optional<QString> CheckRow(
        const QString& pen, const QString& firstName, const QString& lastName, int line);
    void AppendRow(int pen, const QString& firstName, const QString& lastName, const QString& mark);

public:
    std::vector<StudentRecord> m_rows;
    std::vector<int> m_pens;
    int m_nSeparators = 0;
};

// A looked-up text followed directly by the line number.
QString AtLine(const char16_t* key, const char16_t* english, int line);
