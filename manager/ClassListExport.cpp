/*
 * Supplies the two sets of class list headings and writes a ready-made table to disk. Neither
 * writer adds headings, so the caller puts the row from one of the heading functions first in the
 * table. Both return false on failure: the text writer then leaves the path in error, the workbook
 * writer passes error on to the spreadsheet call.
 */
#include "manager/ClassListExport.h"

#include "canvas/media/CFileException.h"
#include "manager/CStdioFileEx.h"
#include "manager/ClassManagementText.h"
#include "platform/spreadsheet/SpreadsheetWriter.h"

std::vector<QString> LocalisedClassListHeadings()
{
    return {ClassManagementText(u"Pen Number", u"Pen Number"),
        ClassManagementText(u"FirstName", u"First Name"), ClassManagementText(u"LastName", u"Last Name"),
        ClassManagementText(u"Mark", u"Mark")};
}

std::vector<QString> EnglishClassListHeadings()
{
    return {QStringLiteral("Pen Number"), QStringLiteral("First Name"), QStringLiteral("Last Name"),
        QStringLiteral("Mark")};
}

bool WriteClassListText(const QString& path, const ClassListTable& table, QString& error)
{
    CStdioFileEx file;
    file.m_nFileCodePage = 65001;
    file.m_cFillerChar = 0x23;
    file.m_bWriteBOM = true;
    if (!file.Open(
            path, CStdioFileEx::modeCreate | CStdioFileEx::modeWrite | CStdioFileEx::modeWriteUnicode)) {
        error = path;
        return false;
    }
    try {
        for (const std::vector<QString>& row : table) {
            QStringList cells(row.begin(), row.end());
            // The join puts no comma after the last cell, and an empty cell keeps its place: no
            // pen, Ann, Lee, 85 gives ",Ann,Lee,85".
            file.WriteString(cells.join(QLatin1Char(',')) + QStringLiteral("\r\n"));
        }
        // Closed inside the try, so a CFileException raised by the close also counts as a failed
        // write.
        file.Close();
    } catch (const CFileException&) {
        error = path;
        return false;
    }
    return true;
}

bool WriteClassListWorkbook(const QString& path, const ClassListTable& table, QString& error)
{
    const std::vector<TextSheet> sheets{{QStringLiteral("Sheet1"), table}};
    if (path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return WriteXlsxWorkbook(path, sheets, {}, error);
    return WriteXlsWorkbook(path, sheets, error);
}
