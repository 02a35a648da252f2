// Workbooks written by our writers and read back by the readers, the compound file's layout,
// and the readers' answers to files that are not workbooks or are too big.
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "platform/spreadsheet/SpreadsheetWriter.h"
#include "platform/testing/SourceFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Little-endian, as compound files store their numbers. The uint8_t casts keep a byte above 0x7F
// from spreading its sign over the higher bits. The caller keeps at + 3 inside the string.
uint32_t Read32(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8
        | uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

// The marker makes a number or a missing cell fail a comparison visibly instead of passing as an
// empty text.
QString TextAt(const Worksheet& sheet, int row, int column)
{
    const SpreadsheetCell& cell = sheet.Cell(row, column);
    return cell.kind == SpreadsheetCell::Kind::Text ? cell.text : QStringLiteral("<not text>");
}

// Four rows of four. The numerals are texts and must come back as texts, the third row has gaps at
// both ends, and the names reach beyond ASCII and Latin-1.
const std::vector<TextSheet> kClass = {{QStringLiteral("Sheet1"),
    {{QStringLiteral("Pen Number"), QStringLiteral("First Name"), QStringLiteral("Last Name"),
         QStringLiteral("Mark")},
        {QStringLiteral("12"), QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("A")},
        {QString(), QStringLiteral("Jürgen"), QStringLiteral("Öztürk"), QString()},
        {QStringLiteral("3"), QStringLiteral("美"), QStringLiteral("Lee"), QStringLiteral("B")}}}};

// GoogleTest builds a new fixture object for each test, so every test has a directory of its own,
// removed with the object, and file names may repeat between tests.
class SpreadsheetTest : public ::testing::Test {
protected:
    QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir_;
};

TEST_F(SpreadsheetTest, BothWritersWorkbooksReadBackCellForCell)
{
    for (const char* name : {"class.xls", "class.xlsx"}) {
        SCOPED_TRACE(name);
        QString error;
        const bool xls = QString::fromLatin1(name).endsWith(QLatin1String(".xls"));
        ASSERT_TRUE(xls ? WriteXlsWorkbook(Path(name), kClass, error)
                        : WriteXlsxWorkbook(Path(name), kClass, {}, error))
            << error.toStdString();
        const WorkbookRead read = ReadWorkbook(Path(name));
        ASSERT_TRUE(read.workbook) << read.error.toStdString();
        ASSERT_EQ(read.workbook->sheets.size(), 1u);
        const Worksheet& sheet = read.workbook->sheets[0];
        EXPECT_EQ(sheet.name, QStringLiteral("Sheet1"));
        // The third row's last cell is empty, so the width of 4 has to come from the other rows.
        EXPECT_EQ(sheet.columns, 4);
        ASSERT_EQ(sheet.rows.size(), 4u);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                const QString& want = kClass[0].rows[size_t(r)][size_t(c)];
                if (want.isEmpty())
                    EXPECT_EQ(sheet.Cell(r, c).kind, SpreadsheetCell::Kind::Empty) << r << "," << c;
                else
                    EXPECT_EQ(TextAt(sheet, r, c), want) << r << "," << c;
            }
        // The .xlsx writer works under this name and renames it at the end; neither writer may
        // leave such a file behind.
        EXPECT_FALSE(QFile::exists(Path(name) + QStringLiteral(".part")));
    }
}

// Three sheets, and strings enough for the shared-string table to continue over several
// records, one string split between two of them.
TEST_F(SpreadsheetTest, AnXlsOfThreeSheetsKeepsLongStringTablesAndStopsAtItsRowLimit)
{
    std::vector<TextSheet> sheets(3);
    for (int s = 0; s < 3; ++s) {
        sheets[size_t(s)].name = QStringLiteral("Report %1").arg(s + 1);
        // Texts run from 17 characters ("0-0 " and 13 letters) to 19, all 2,100 of them different:
        // 39,570 characters in total. A BIFF8 record holds at most 8,224 bytes of data, so even at
        // one byte a character the table needs five records.
        for (int r = 0; r < 700; ++r)
            sheets[size_t(s)].rows.push_back(
                {QStringLiteral("%1-%2 ").arg(s).arg(r) + QString(13, QChar(u'é'))});
    }
    // The first 700 rows stay and the rest are filled up to 65,538, two past the limit. The writer
    // is expected to succeed and drop those two, unlike the fourth sheet below, which makes it
    // refuse.
    sheets[2].rows.resize(kMaxXlsRows + 2, {QStringLiteral("same")});
    QString error;
    ASSERT_TRUE(WriteXlsWorkbook(Path("three.xls"), sheets, error)) << error.toStdString();
    const WorkbookRead read = ReadWorkbook(Path("three.xls"));
    ASSERT_TRUE(read.workbook) << read.error.toStdString();
    ASSERT_EQ(read.workbook->sheets.size(), 3u);
    for (int s = 0; s < 3; ++s) {
        const Worksheet& sheet = read.workbook->sheets[size_t(s)];
        EXPECT_EQ(sheet.name, sheets[size_t(s)].name);
        // The first, an inner and the last of the distinct texts; a slip where the table continues
        // would shift or garble the later ones.
        for (int r : {0, 331, 699})
            EXPECT_EQ(TextAt(sheet, r, 0), sheets[size_t(s)].rows[size_t(r)][0]) << s << "/" << r;
    }
    EXPECT_EQ(read.workbook->sheets[2].rows.size(), size_t(kMaxXlsRows))
        << "rows past the format's last are left out";

    sheets.push_back({QStringLiteral("Four"), {}});
    EXPECT_FALSE(WriteXlsWorkbook(Path("four.xls"), sheets, error));
    EXPECT_FALSE(QFile::exists(Path("four.xls")));
}

TEST_F(SpreadsheetTest, TheCompoundFileHoldsTheWorkbookStreamInItsSectorChain)
{
    const std::string stream = Biff8WorkbookStream(kClass);
    ASSERT_GE(stream.size(), 4u);
    // The record number 0x0809, then the length 16, both little-endian.
    EXPECT_EQ(stream.substr(0, 4), std::string("\x09\x08\x10\x00", 4)) << "the globals' BOF";
    // Once the stream as it is, once filled with zeros to 20,000 bytes, which take 40 sectors of
    // 512 bytes, so that a longer chain is followed too.
    for (const size_t size : {stream.size(), size_t(20000)}) {
        const std::string workbook
            = size == stream.size() ? stream : stream + std::string(size - stream.size(), '\0');
        const std::string file = CompoundFileWithWorkbook(workbook);
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(file.substr(0, 8), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
        EXPECT_EQ(file.size() % 512, 0u);
        const uint32_t fatSectors = Read32(file, 0x2C), directory = Read32(file, 0x30);
        EXPECT_EQ(fatSectors, 1u);
        EXPECT_EQ(Read32(file, 0x38), 4096u) << "the mini-stream cut-off";
        // The header fills the first 512 bytes, so sector n begins at 512 + n * 512; sector 0 is
        // the one right behind the header.
        const size_t entries = 512 + size_t(directory) * 512;
        // A directory entry is 128 bytes and begins with its name in UTF-16. Without a length,
        // fromUtf16 reads up to the terminating zero. The root comes first, the stream's entry 128
        // bytes on.
        EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(file.data() + entries)),
            QStringLiteral("Root Entry"));
        EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(file.data() + entries + 128)),
            QStringLiteral("Workbook"));
        // Within an entry, the first sector stands at byte 116 and the stream's length at byte
        // 120.
        const uint32_t start = Read32(file, entries + 128 + 116), length = Read32(file, entries + 128 + 120);
        EXPECT_EQ(start, 0u);
        // Streams below the cut-off would belong in the mini-stream, so a short workbook must be
        // stated as 4,096 bytes long, the filling included.
        EXPECT_EQ(length, std::max<size_t>(workbook.size(), 4096));
        // Follow the chain through the FAT: every sector of the stream, then its end.
        const size_t fat = 512 + size_t(Read32(file, 0x4C)) * 512;
        std::string padded = workbook;
        // Rounded up to whole sectors, as they lie in the file: 20,000 bytes become 20,480.
        padded.resize((std::max<size_t>(workbook.size(), 4096) + 511) / 512 * 512, '\0');
        uint32_t sector = start, count = 0;
        // 0xFFFFFFFE ends a chain. The limit of 1,000 keeps a table that loops from hanging the
        // test; the count below then fails instead.
        while (sector != 0xFFFFFFFE && count < 1000) {
            EXPECT_EQ(file.substr(512 + size_t(sector) * 512, 512), padded.substr(size_t(count) * 512, 512));
            sector = Read32(file, fat + size_t(sector) * 4);
            ++count;
        }
        EXPECT_EQ(count, (length + 511) / 512);
        EXPECT_EQ(Read32(file, fat + size_t(directory) * 4), 0xFFFFFFFEu) << "the directory's one sector";
    }
}

TEST_F(SpreadsheetTest, FilesThatAreNoWorkbookOrTooLargeAreRefusedWithAReason)
{
    // Gives back the path, so that the table of cases can create its files in place.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return Path(name);
    };
    QString error;
    ASSERT_TRUE(WriteXlsWorkbook(Path("good.xls"), kClass, error));
    QFile good(Path("good.xls"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    // The first 700 bytes keep the 512-byte header and 188 bytes of the first sector: the
    // signature still says compound file, but what the header points to is gone.
    const QByteArray xls = good.readAll();
    QFile big(Path("big.xlsx"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // The ZIP signature comes first so that the content's kind is no reason to refuse it; the file
    // is then one byte over the bound.
    big.write("PK\x03\x04");
    ASSERT_TRUE(big.resize(kMaxWorkbookFileBytes + 1)); // sparse
    big.close();
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"a text list", write("list.xls", "Pen Number,First Name,Last Name,Mark\r\n")},
        {"a cut-off xls", write("cut.xls", xls.left(700))},
        {"a zip without a workbook",
            write("other.xlsx", QByteArray::fromHex("504b0506") + QByteArray(18, '\0'))},
        {"a missing file", Path("missing.xlsx")},
        {"a file over the bound", Path("big.xlsx")},
        // Its strings make the installed library write past a buffer of its own.
        {"an xls that breaks the library",
            QString::fromStdString(
                suitetest::SourcePath("platform/spreadsheet/tests/files/breaks-the-reader.xls").string())},
    };
    for (const auto& c : cases) {
        const WorkbookRead read = ReadWorkbook(c.path);
        EXPECT_FALSE(read.workbook) << c.name;
        EXPECT_FALSE(read.error.isEmpty()) << c.name;
    }
}

// Covers cell references, shared and inline strings and both number kinds without a package around
// them. Rows and columns are 1-based in the XML and 0-based in the sheet, and row 2 is absent, so
// places must come from the references and not from counting elements.
TEST_F(SpreadsheetTest, SheetXmlCellsOfEveryKindLandInTheirColumns)
{
    // D3 stands after AA3, so cells need not come in column order. AA is 1 * 26 + 1 = 27, index
    // 26, which makes the sheet 27 columns wide. The index 9 lies past the two shared strings.
    const std::string xml = R"(<worksheet><sheetData>
        <row r="1"><c r="A1" t="s"><v>1</v></c><c r="C1" t="inlineStr"><is><t>in</t><r><t>line</t></r></is></c></row>
        <row r="3"><c r="B3"><v>12</v></c><c r="AA3"><v>2.5</v></c><c r="D3" t="s"><v>9</v></c></row>
        </sheetData></worksheet>)";
    const std::vector<QString> shared = ParseXlsxSharedStrings(
        R"(<sst><si><t>zero</t></si><si><r><t>o</t></r><r><t>ne</t></r><rPh><t>x</t></rPh></si></sst>)");
    ASSERT_EQ(shared.size(), 2u);
    EXPECT_EQ(shared[1], QStringLiteral("one")) << "phonetic runs are not part of the text";
    const std::optional<Worksheet> sheet = ParseXlsxSheet(xml, shared);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(TextAt(*sheet, 0, 0), QStringLiteral("one"));
    EXPECT_EQ(TextAt(*sheet, 0, 2), QStringLiteral("inline"));
    EXPECT_EQ(sheet->Cell(2, 1).kind, SpreadsheetCell::Kind::Integer);
    EXPECT_EQ(sheet->Cell(2, 1).number, 12);
    EXPECT_EQ(sheet->Cell(2, 26).kind, SpreadsheetCell::Kind::Number);
    EXPECT_EQ(sheet->Cell(2, 3).kind, SpreadsheetCell::Kind::Empty) << "a shared string that is not there";
    EXPECT_EQ(sheet->columns, 27);
    // Row numbers start at 1, so row 0 fails the whole sheet, as does XML that breaks off.
    EXPECT_FALSE(ParseXlsxSheet(R"(<worksheet><sheetData><row r="0"/></sheetData></worksheet>)", {}));
    EXPECT_FALSE(ParseXlsxSheet("<worksheet", {}));
}

} // namespace
