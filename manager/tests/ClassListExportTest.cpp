// The class list written as text, CSV and both workbook kinds, and read back.
#include "manager/ClassListExport.h"

#include "platform/spreadsheet/SpreadsheetReader.h"
#include "platform/spreadsheet/SpreadsheetWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes small class lists to a temporary folder and checks the bytes or cells that come back. Row
// 0 of a table is its headings, so the students start at row 1. The text test compares whole
// files, building the expected bytes in the machine's own byte order, which matches the FF FE mark
// only on a little-endian host.
QByteArray Utf16(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

QByteArray Bytes(const QString& path)
{
    // A file that can't be opened yields a marker instead of empty bytes, so a failed comparison
    // shows which of the two happened.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(ClassListExportTest, TheTextFileIsUtf16WithOneMarkAndUnquotedLines)
{
    QTemporaryDir dir;
    const ClassListTable heading{EnglishClassListHeadings()};
    const struct {
        const char* name;
        ClassListTable table;
        QString lines;
    } cases[] = {
        {"an empty class", heading, QStringLiteral("Pen Number,First Name,Last Name,Mark\r\n")},
        {"pens, none and a comma in a mark",
            {EnglishClassListHeadings(), {"12", "Ann", "Lee", "A"},
                {"", QString::fromUtf16(u"\u00c5sa"), "Berg", "B, good"}},
            QStringLiteral(
                "Pen Number,First Name,Last Name,Mark\r\n12,Ann,Lee,A\r\n,\u00c5sa,Berg,B, good\r\n")},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("class.csv"));
        QString error;
        // Twice onto the same name: the second replaces the first, with one mark.
        ASSERT_TRUE(WriteClassListText(path, c.table, error));
        ASSERT_TRUE(WriteClassListText(path, c.table, error)) << c.name;
        // Comparing the whole file also catches a second write that appends. The comma in "B,
        // good" stays unquoted, so that line splits into five fields.
        EXPECT_EQ(Bytes(path), QByteArray("\xFF\xFE") + Utf16(c.lines)) << c.name;
    }
    QString error;
    // The parent folders don't exist, so the write has to fail and fill in the error.
    EXPECT_FALSE(WriteClassListText(dir.filePath(QStringLiteral("no/such/folder.txt")), heading, error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ClassListExportTest, BothWorkbooksHoldTheRowsAsTextAndTheOldOneStopsAtItsLastRow)
{
    QTemporaryDir dir;
    ClassListTable table{EnglishClassListHeadings(), {"12", "Ann", "Lee", "A"}, {"", "Bo", "Ray", ""}};
    for (const char* name : {"class.xls", "class.xlsx"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QString error;
        ASSERT_TRUE(WriteClassListWorkbook(path, table, error)) << error.toStdString();
        // An .xlsx is a zip archive and starts with PK; an .xls is a compound file and starts with
        // D0 CF.
        EXPECT_EQ(Bytes(path).left(2), QByteArray(path.endsWith(QLatin1String("x")) ? "PK" : "\xD0\xCF"))
            << name;
        const WorkbookRead read = ReadWorkbook(path);
        ASSERT_TRUE(read.workbook) << name;
        const Worksheet& sheet = read.workbook->sheets.at(0);
        EXPECT_EQ(sheet.Cell(1, 0).kind, SpreadsheetCell::Kind::Text) << "pen numbers are text";
        EXPECT_EQ(sheet.Cell(1, 0).text, QStringLiteral("12"));
        EXPECT_EQ(sheet.Cell(2, 1).text, QStringLiteral("Bo"));
        // Bo's empty pen number must come back as an empty cell, not as text of length zero.
        EXPECT_EQ(sheet.Cell(2, 0).kind, SpreadsheetCell::Kind::Empty);
        EXPECT_EQ(sheet.Cell(0, 3).text, QStringLiteral("Mark"));
    }
    // The three rows already there stay and the rest are filled in, five too many with the heading
    // counted. The write still succeeds and the surplus is dropped.
    table.resize(kMaxXlsRows + 5, {"1", "A", "B", "C"});
    QString error;
    ASSERT_TRUE(WriteClassListWorkbook(dir.filePath(QStringLiteral("big.xls")), table, error));
    const WorkbookRead read = ReadWorkbook(dir.filePath(QStringLiteral("big.xls")));
    ASSERT_TRUE(read.workbook);
    EXPECT_EQ(read.workbook->sheets.at(0).rows.size(), size_t(kMaxXlsRows));
}

} // namespace
