/*
 * Reads a student list from a text file or a workbook into the parallel vectors m_rows and m_pens,
 * then adds those students to classes of the editor model. Each import clears both vectors and
 * returns a message at the first row it refuses, or nothing on success. Rows accepted before a
 * refusal stay in the vectors, so StoreRows belongs after a successful import. Text and positional
 * imports share CheckRow, while the import by header checks typed cells itself.
 */
#include "manager/StudentListImport.h"

#include "manager/CStdioFileEx.h"
#include "manager/ClassEditorModel.h"
#include "manager/ClassManagementText.h"
#include "platform/spreadsheet/Workbook.h"

#include <cmath>
#include <limits>

namespace {

// Digits only, and a value a pen number can hold; empty is no pen (-1).
std::optional<int> PenOfText(const QString& text)
{
    if (text.isEmpty())
        return -1;
    long long value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the text is:
        // 2147483647 passes and 2147483648 is refused.
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return int(value);
}

// A cell as the Excel 97-2003 branch reads it: whole numbers as "%d", other numbers rounded
// as "%.0f", texts unchanged.
QString PositionalText(const SpreadsheetCell& cell)
{
    switch (cell.kind) {
    case SpreadsheetCell::Kind::Integer:
        return QString::number(qlonglong(cell.number));
    case SpreadsheetCell::Kind::Number:
        // A number cell of 12.7 becomes "13" and passes as a pen, whereas a text cell "12.7" is
        // refused by PenOfText for its point.
        return QString::asprintf("%.0f", cell.number);
    case SpreadsheetCell::Kind::Text:
        return cell.text;
    case SpreadsheetCell::Kind::Empty:
        break;
    }
    return {};
}

// A text cell without characters counts as blank, but one holding a space does not.
bool IsNull(const SpreadsheetCell& cell)
{
    return cell.kind == SpreadsheetCell::Kind::Empty
        || (cell.kind == SpreadsheetCell::Kind::Text && cell.text.isEmpty());
}

// A field read by header name, as a text: numbers in their shortest form.
QString FieldText(const SpreadsheetCell& cell)
{
    if (cell.kind == SpreadsheetCell::Kind::Text)
        return cell.text;
    // Fifteen digits hide binary rounding: a stored 0.1 + 0.2 reads "0.3", and 7.0 reads "7".
    return IsNull(cell) ? QString() : QString::number(cell.number, 'g', 15);
}

// A field converted to a pen number as a variant converts to a 32-bit integer: numbers and
// numeric texts rounded half to even; nothing when it cannot be.
std::optional<int> FieldPen(const SpreadsheetCell& cell)
{
    if (IsNull(cell))
        return -1;
    double value = cell.number;
    if (cell.kind == SpreadsheetCell::Kind::Text) {
        bool ok = false;
        value = cell.text.trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. The range is tested before the
    // cast because converting a double outside it to int is undefined, and isfinite is needed for
    // NaN, which would slip through both comparisons.
    const double rounded = std::nearbyint(value);
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<int>::min()
        || rounded > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(rounded);
}

} // namespace

QString AtLine(const char16_t* key, const char16_t* english, int line)
{
    return ClassManagementText(key, english) + QString::number(line);
}

// Returns the text before the first comma and leaves the rest in line, stripped of spaces at both
// ends: "7, Ann,Lee,A" returns "7" and leaves "Ann,Lee,A". Without a comma the whole line is
// returned, stays in place and is not counted. A space before a comma is kept, so "Ann ,Lee"
// yields "Ann ", which CheckRow refuses. Quotes have no special meaning.
QString StudentListImport::SplitField(QString& line)
{
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    if (comma < 0)
        return line;
    const QString field = line.left(comma);
    // Spaces only, as the lists are typed: a tab stays part of the text.
    qsizetype from = comma + 1;
    qsizetype to = line.size();
    while (from < to && line.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && line.at(to - 1) == QLatin1Char(' '))
        --to;
    line = line.mid(from, to - from);
    ++m_nSeparators;
    return field;
}

bool StudentListImport::HasNoTrailingSpace(const QString& text)
{
    return !text.endsWith(QLatin1Char(' '));
}

std::optional<QString> StudentListImport::CheckRow(
    const QString& pen, const QString& firstName, const QString& lastName, int line)
{
    // An empty pen passes, since PenOfText answers it with -1 and not with nothing.
    if (!PenOfText(pen))
        return AtLine(u"ExcelPenIDErrMsg", u"Incorrect Pen Number at line:", line);
    // A student needs both names: an empty one would be stored as a nameless student.
    if (firstName.isEmpty())
        return AtLine(u"ExcelFileImportErrMsg_NoFirstName", u"Empty First Name at line: ", line);
    if (lastName.isEmpty())
        return AtLine(u"ExcelFileImportErrMsg_NoLastName", u"Empty Last Name at line: ", line);
    if (!HasNoTrailingSpace(firstName) || !HasNoTrailingSpace(lastName))
        return AtLine(
            u"SpaceCharacterErrorMsg2", u"Can't allow space chacater in the end of the name at line:", line);
    return std::nullopt;
}

// Both vectors grow together, because StoreRows pairs them by index. The record itself carries pen
// 0 and class 0; the imported pen travels in m_pens.
void StudentListImport::AppendRow(
    int pen, const QString& firstName, const QString& lastName, const QString& mark)
{
    StudentRecord row;
    row.SetFirstName(firstName);
    row.SetLastName(lastName);
    row.SetMark(mark);
    row.SetClassID(0);
    row.SetPenID(0);
    m_rows.push_back(row);
    m_pens.push_back(pen);
}

std::optional<QString> StudentListImport::AddRow(
    const QString& pen, const QString& firstName, const QString& lastName, const QString& mark, int line)
{
    if (auto message = CheckRow(pen, firstName, lastName, line))
        return message;
    // CheckRow has already accepted this pen, so value_or is not expected to supply its fallback.
    AppendRow(PenOfText(pen).value_or(-1), firstName, lastName, mark);
    return std::nullopt;
}

std::optional<QString> StudentListImport::ImportText(const QString& path, StudentListKind kind)
{
    m_rows.clear();
    m_pens.clear();
    CStdioFileEx file;
    // 65001 is the Windows code page number of UTF-8.
    file.m_nFileCodePage = 65001;
    if (!file.Open(path, CStdioFileEx::modeRead | CStdioFileEx::typeText))
        return ClassManagementText(u"ImportFileOpenErrMsg", u"The file could not be opened:")
            + QLatin1Char(' ') + path;
    QString line;
    // The heading and empty lines are counted although they are skipped, so a message gives the
    // line as a text editor shows it.
    for (int number = 1; file.ReadString(line); ++number) {
        if (number == 1 || line.isEmpty())
            continue;
        // SplitField adds to this count, so it starts afresh for each line.
        m_nSeparators = 0;
        const QString pen = SplitField(line);
        const QString firstName = SplitField(line);
        const QString lastName = SplitField(line);
        const QString mark = SplitField(line);
        if (auto message = CheckRow(pen, firstName, lastName, number))
            return message;
        // Four fields mean exactly three commas. "7,Ann,Lee" counts 2, with "Lee" returned for the
        // mark as well, and "7,Ann,Lee,A,B" counts 4. As CheckRow comes first, a bad pen or name
        // is reported ahead of a wrong count.
        if (m_nSeparators != 3)
            return kind == StudentListKind::Csv
                ? AtLine(u"CsvFileFormatErrMsg", u"Incorrect csv foramt at line:", number)
                : AtLine(u"TxtFileFormatErrMsg", u"Incorrect txt foramt at line:", number);
        AppendRow(PenOfText(pen).value_or(-1), firstName, lastName, mark);
    }
    if (m_rows.empty())
        return ClassManagementText(u"FileImportErrMsg", u"Incorrect import foramt.");
    return std::nullopt;
}

std::optional<QString> StudentListImport::ImportWorkbookByPosition(const Workbook& book)
{
    m_rows.clear();
    m_pens.clear();
    if (book.sheets.empty())
        return ClassManagementText(u"ExcelFileForamtErrMsg", u"Incorrect import foramt!!");
    const Worksheet& sheet = book.sheets.front();
    if (sheet.columns != 4)
        return ClassManagementText(u"ExcelFileFormatErrMsg", u"Incorrect import foramt!!");
    // Row 0 is taken for the headings and skipped, so messages count the data rows from 1.
    for (int row = 1; row < int(sheet.rows.size()); ++row) {
        if (auto message = AddRow(PositionalText(sheet.Cell(row, 0)), PositionalText(sheet.Cell(row, 1)),
                PositionalText(sheet.Cell(row, 2)), PositionalText(sheet.Cell(row, 3)), row))
            return message;
    }
    return std::nullopt;
}

std::optional<QString> StudentListImport::ImportWorkbookByHeader(const Workbook& book)
{
    m_rows.clear();
    m_pens.clear();
    const QString headerError
        = ClassManagementText(u"ExcelFileImportErrMsg_HeaderErr", u"Invalid header name");
    // Found by its name, whereas the positional import takes the first sheet.
    const Worksheet* sheet = book.Sheet(QStringLiteral("Sheet1"));
    if (!sheet)
        return headerError;
    const QString names[] = {ClassManagementText(u"Pen Number", u"Pen Number"),
        ClassManagementText(u"FirstName", u"First Name"), ClassManagementText(u"LastName", u"Last Name"),
        ClassManagementText(u"Mark", u"Mark")};
    int columns[4] = {-1, -1, -1, -1};
    // The search for a field stops at its first match, so a repeated heading is ignored. Columns
    // may stand in any order and among others, and "pen number" matches "Pen Number".
    for (int field = 0; field < 4; ++field)
        for (int column = 0; column < sheet->columns && columns[field] < 0; ++column)
            if (FieldText(sheet->Cell(0, column)).compare(names[field], Qt::CaseInsensitive) == 0)
                columns[field] = column;
    for (const int column : columns)
        if (column < 0)
            return headerError;
    for (int record = 1; record < int(sheet->rows.size()); ++record) {
        const std::optional<int> pen = FieldPen(sheet->Cell(record, columns[0]));
        if (!pen)
            return headerError;
        const SpreadsheetCell& first = sheet->Cell(record, columns[1]);
        const SpreadsheetCell& last = sheet->Cell(record, columns[2]);
        // A name cell holding just a space is not null, but the check for a trailing space catches
        // it.
        if (IsNull(first))
            return AtLine(u"ExcelFileImportErrMsg_NoFirstName", u"Empty First Name at line: ", record);
        if (!HasNoTrailingSpace(FieldText(first)))
            return AtLine(u"SpaceCharacterErrorMsg2",
                u"Can't allow space chacater in the end of the name at line:", record);
        if (IsNull(last))
            return AtLine(u"ExcelFileImportErrMsg_NoLastName", u"Empty Last Name at line: ", record);
        if (!HasNoTrailingSpace(FieldText(last)))
            return AtLine(u"SpaceCharacterErrorMsg2",
                u"Can't allow space chacater in the end of the name at line:", record);
        AppendRow(*pen, FieldText(first), FieldText(last), FieldText(sheet->Cell(record, columns[3])));
    }
    return std::nullopt;
}

std::optional<QString> StudentListImport::StoreRows(ClassEditorModel& model, const std::vector<int>& classes)
{
    // A class ID of -1 marks a class that is not stored yet. One such class among the chosen rows
    // is enough for a single ApplyClassChanges call, and rows outside the list are passed over
    // here.
    bool unstored = false;
    for (const int row : classes)
        unstored |= row >= 0 && row < int(model.ClassEntries().size())
            && model.ClassEntries()[row].record.GetClassID() == -1;
    if (unstored)
        model.ApplyClassChanges();
    // This pass only tries the classes, so one that cannot be selected ends the import before any
    // student is added to another. For a row outside the list the name in the message is empty.
    for (const int row : classes) {
        if (!model.SelectStoredClass(row)) {
            const QString name = row >= 0 && row < int(model.ClassEntries().size())
                ? model.ClassEntries()[row].record.GetClassName()
                : QString();
            return ClassManagementText(
                       u"ImportClassNotStoredMsg", u"The class is not in the database; nothing was imported:")
                + QLatin1Char(' ') + name;
        }
    }
    for (const int row : classes) {
        // Selected again, because the pass above ended on the last class.
        model.SelectStoredClass(row);
        for (size_t i = 0; i < m_rows.size(); ++i) {
            model.m_nNameCheckResult
                = model.CheckStudentName(m_rows[i].GetFirstName(), m_rows[i].GetLastName());
            // A result of 2 leaves this student out of this class and goes on with the next; with
            // other results the student is appended.
            if (model.m_nNameCheckResult == 2)
                continue;
            model.AppendNewStudent(m_rows[i], m_pens[i]);
        }
    }
    // The last chosen class stays selected; an empty list has no last element to ask for.
    if (!classes.empty())
        model.SelectClass(classes.back());
    return std::nullopt;
}
