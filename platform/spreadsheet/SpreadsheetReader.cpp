/*
 * Reads an Excel file into a workbook of typed cells, or gives an error text. ReadWorkbook picks
 * the reader by the file's first bytes. ReadXls lets a child process parse the old format with
 * freexl and send the result back through a pipe, packed by Encoded and unpacked by Decode.
 * ReadXlsx opens the zip package, loads the shared strings, then finds the sheets through the
 * relations and parses them in turn. Both hand over a workbook after the last sheet has been read,
 * so a failure on the way leaves an error and no partial workbook.
 */
#include "platform/spreadsheet/SpreadsheetReader.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <freexl.h>
#include <map>
#include <memory>
#include <minizip/unzip.h>
#include <pugixml.hpp>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A null text becomes an empty string.
QString Utf8(const char* text)
{
    return QString::fromUtf8(text ? text : "");
}

// Excel 97-2003: every sheet through freexl, which converts 8-bit texts with the file's own
// code page.
WorkbookRead ReadXlsHere(const QString& path)
{
    WorkbookRead read;
    const void* handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK) {
        // A failed open may still have set the handle, so it is closed on this path too; the
        // closer below exists only after a successful open.
        if (handle)
            freexl_close(handle);
        read.error = QStringLiteral("not a readable Excel 97-2003 workbook");
        return read;
    }
    std::unique_ptr<const void, int (*)(const void*)> closer(handle, freexl_close);
    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
        read.error = QStringLiteral("the workbook's sheets cannot be read");
        return read;
    }
    Workbook book;
    qint64 cells = 0;
    // freexl takes the sheet number as an unsigned short; the second condition keeps the casts
    // below from wrapping round to sheet 0.
    for (unsigned int index = 0; index < count && index <= 0xFFFF; ++index) {
        Worksheet sheet;
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(index), &name) == FREEXL_OK)
            sheet.name = Utf8(name);
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(index)) != FREEXL_OK
            || freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
            read.error = QStringLiteral("the sheet \"%1\" cannot be read").arg(sheet.name);
            return read;
        }
        // Counts the size the sheet claims, over the sheets so far, before a cell is read, so a
        // huge claim is refused without looping over it. The 64-bit product cannot overflow from a
        // 32-bit row count and a 16-bit column count.
        cells += qint64(rows) * columns;
        if (cells > kMaxWorkbookCells) {
            read.error = QStringLiteral("the workbook has too many cells");
            return read;
        }
        sheet.columns = columns;
        for (unsigned int row = 0; row < rows; ++row)
            for (unsigned short column = 0; column < columns; ++column) {
                FreeXL_CellValue value{};
                if (freexl_get_cell_value(handle, row, column, &value) != FREEXL_OK)
                    continue;
                SpreadsheetCell cell;
                switch (value.type) {
                case FREEXL_CELL_INT:
                    cell.kind = SpreadsheetCell::Kind::Integer;
                    cell.number = value.value.int_value;
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell.kind = SpreadsheetCell::Kind::Number;
                    cell.number = value.value.double_value;
                    break;
                // Dates and times arrive from freexl as text, so they are stored like strings and
                // not as day numbers.
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    cell.kind = SpreadsheetCell::Kind::Text;
                    cell.text = Utf8(value.value.text_value);
                    break;
                default:
                    // Continues the column loop, not the switch: a blank cell, or one of another
                    // type, is not set.
                    continue;
                }
                sheet.Set(int(row), column, std::move(cell));
            }
        sheet.columns = std::max<int>(sheet.columns, columns);
        book.sheets.push_back(std::move(sheet));
    }
    read.workbook = std::move(book);
    return read;
}

// What a reading child hands back: the error, then the sheets when there is a workbook.
QByteArray Encoded(const WorkbookRead& read)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Decode reads these values back in the same order and widths, so a change here needs the same
    // change there. The flag tells it whether sheets follow the error.
    out << read.error << bool(read.workbook);
    if (!read.workbook)
        return bytes;
    out << quint32(read.workbook->sheets.size());
    for (const Worksheet& sheet : read.workbook->sheets) {
        out << sheet.name << qint32(sheet.columns) << quint32(sheet.rows.size());
        for (const std::vector<SpreadsheetCell>& row : sheet.rows) {
            out << quint32(row.size());
            for (const SpreadsheetCell& cell : row)
                out << qint32(cell.kind) << cell.number << cell.text;
        }
    }
    return bytes;
}

bool Decode(const QByteArray& bytes, WorkbookRead& read)
{
    QDataStream in(bytes);
    bool hasWorkbook = false;
    in >> read.error >> hasWorkbook;
    if (hasWorkbook) {
        Workbook book;
        quint32 sheets = 0;
        in >> sheets;
        // The counts come from the data, so the loops also stop when the stream runs short: a read
        // past the end sets the status and ends them.
        for (quint32 i = 0; i < sheets && in.status() == QDataStream::Ok; ++i) {
            Worksheet sheet;
            qint32 columns = 0;
            quint32 rows = 0;
            in >> sheet.name >> columns >> rows;
            sheet.columns = columns;
            for (quint32 r = 0; r < rows && in.status() == QDataStream::Ok; ++r) {
                quint32 cells = 0;
                in >> cells;
                std::vector<SpreadsheetCell>& row = sheet.rows.emplace_back();
                for (quint32 c = 0; c < cells && in.status() == QDataStream::Ok; ++c) {
                    SpreadsheetCell& cell = row.emplace_back();
                    qint32 kind = 0;
                    in >> kind >> cell.number >> cell.text;
                    cell.kind = SpreadsheetCell::Kind(kind);
                }
            }
            book.sheets.push_back(std::move(sheet));
        }
        read.workbook = std::move(book);
    }
    // Bytes left over mean the two sides disagree, so they count as a failure just like missing
    // ones.
    return in.status() == QDataStream::Ok && in.atEnd();
}

// The installed freexl writes past a buffer of its own on some damaged files, so a workbook is
// read in a child process: a file that breaks the library ends that child, never the program.
WorkbookRead ReadXls(const QString& path)
{
    WorkbookRead read;
    int ends[2];
    // Close-on-exec keeps the pipe out of programs started meanwhile by another thread. One that
    // held the writing end would keep the parent's readAll from seeing the end.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        read.error = QStringLiteral("the workbook cannot be read");
        return read;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        read.error = QStringLiteral("not a readable Excel 97-2003 workbook");
        return read;
    }
    if (child == 0) {
        ::close(ends[0]);
        const QByteArray bytes = Encoded(ReadXlsHere(path));
        QFile pipe; // written whole, as the parent reads it
        // A short write or a failed flush gives exit status 1, so the parent drops what arrived.
        // _exit skips the exit handlers and static destructors that the child inherited from the
        // parent.
        const bool handed = pipe.open(ends[1], QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)
            && pipe.write(bytes) == bytes.size() && pipe.flush();
        ::_exit(handed ? 0 : 1);
    }
    ::close(ends[1]);
    // The parent has closed its own writing end, or readAll would never reach the end of the data.
    // Reading comes before waitpid because a child with more data than the pipe holds blocks until
    // someone reads; waiting first would leave both stuck.
    QByteArray bytes;
    {
        QFile pipe; // read to the child's end
        if (pipe.open(ends[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            bytes = pipe.readAll();
        else
            ::close(ends[0]);
    }
    int status = 0;
    // Repeats the wait when a signal interrupts it, so the child is reaped and its status is real.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    // The child must have exited by itself, with 0, and sent complete data. An error that
    // ReadXlsHere found passes all three tests and keeps its own text.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !Decode(bytes, read)) {
        // Decode may have filled in part of the result before failing.
        read = WorkbookRead();
        read.error = QStringLiteral("not a readable Excel 97-2003 workbook");
    }
    return read;
}

// One part of the package, whole, or nothing when it is missing or over the bound.
std::optional<std::string> ReadPart(unzFile zip, const char* name, QString& error)
{
    // A missing part leaves the error text empty, which is how ReadXlsx tells it from a damaged or
    // oversized one.
    if (unzLocateFile(zip, name, 0) != UNZ_OK)
        return std::nullopt;
    unz_file_info info{};
    // Refuses by the stated size first, before anything is inflated.
    if (unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
        || qint64(info.uncompressed_size) > kMaxWorkbookPartBytes) {
        error = QStringLiteral("the part %1 is too large").arg(QString::fromLatin1(name));
        return std::nullopt;
    }
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return std::nullopt;
    std::string data;
    char buffer[65536];
    for (;;) {
        const int got = unzReadCurrentFile(zip, buffer, sizeof buffer);
        if (got < 0) {
            unzCloseCurrentFile(zip);
            error = QStringLiteral("the part %1 is damaged").arg(QString::fromLatin1(name));
            return std::nullopt;
        }
        if (got == 0)
            break;
        // The stated size may lie: the bound holds for what is really inflated.
        if (qint64(data.size()) + got > kMaxWorkbookPartBytes) {
            unzCloseCurrentFile(zip);
            error = QStringLiteral("the part %1 is too large").arg(QString::fromLatin1(name));
            return std::nullopt;
        }
        data.append(buffer, size_t(got));
    }
    // After a part has been read to its end, closing it reports a wrong checksum, so the data is
    // good only once this succeeds.
    if (unzCloseCurrentFile(zip) != UNZ_OK) {
        error = QStringLiteral("the part %1 is damaged").arg(QString::fromLatin1(name));
        return std::nullopt;
    }
    return data;
}

// pugixml copies the buffer it is given, so the document does not depend on the text afterwards.
bool ParseXml(pugi::xml_document& document, const std::string& text)
{
    // No entities or DTDs are expanded by pugixml; parse_default keeps escapes only.
    return document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
}

// The texts of an element's <t> descendants, phonetic runs left out.
QString TextOf(const pugi::xml_node& node)
{
    // Runs are followed by recursion and joined in order: the runs "ab" and "c" give "abc". An
    // element of another name is skipped with everything in it.
    QString text;
    for (const pugi::xml_node& child : node.children()) {
        const std::string_view name = child.name();
        if (name == "t")
            text += QString::fromUtf8(child.child_value());
        else if (name == "r")
            text += TextOf(child);
    }
    return text;
}

// "BC12" → column 54 (0-based), or -1.
int ColumnOfReference(const char* reference)
{
    int column = 0;
    int letters = 0;
    for (const char* c = reference; *c >= 'A' && *c <= 'Z'; ++c, ++letters) {
        // The letters are digits from 1 to 26, without a zero: B is 2, C makes 2 * 26 + 3 = 55,
        // and the 0-based column is 54.
        column = column * 26 + (*c - 'A' + 1);
        // 16384 is column XFD, the last one of the format. Testing inside the loop also keeps a
        // long run of letters from overflowing the int.
        if (column > 16384)
            return -1;
    }
    return letters ? column - 1 : -1;
}

// "worksheets/sheet1.xml" against "xl/", "/xl/worksheets/sheet1.xml" as it is.
std::string PartPath(const std::string& target)
{
    // Names inside the zip have no leading slash, so it is cut from an absolute target.
    if (!target.empty() && target.front() == '/')
        return target.substr(1);
    return "xl/" + target;
}

WorkbookRead ReadXlsx(const QString& path)
{
    WorkbookRead read;
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip) {
        read.error = QStringLiteral("not a readable Excel workbook");
        return read;
    }
    std::unique_ptr<void, int (*)(unzFile)> closer(zip, unzClose);
    const auto workbookXml = ReadPart(zip, "xl/workbook.xml", read.error);
    const auto relationsXml = ReadPart(zip, "xl/_rels/workbook.xml.rels", read.error);
    if (!workbookXml || !relationsXml) {
        if (read.error.isEmpty())
            read.error = QStringLiteral("the file is not an Excel workbook");
        return read;
    }
    std::vector<QString> shared;
    // A workbook without text cells may lack this part, so its absence is accepted; a damaged or
    // oversized one has set the error, which the next check catches.
    if (const auto sharedXml = ReadPart(zip, "xl/sharedStrings.xml", read.error))
        shared = ParseXlsxSharedStrings(*sharedXml);
    if (!read.error.isEmpty())
        return read;
    pugi::xml_document workbook, relations;
    if (!ParseXml(workbook, *workbookXml) || !ParseXml(relations, *relationsXml)) {
        read.error = QStringLiteral("the workbook's parts are not well-formed");
        return read;
    }
    // A sheet entry gives just an id; the relations translate it into the name of the part with
    // the cells.
    std::map<std::string, std::string> targets;
    for (const pugi::xml_node& relation : relations.child("Relationships").children("Relationship"))
        targets[relation.attribute("Id").value()] = relation.attribute("Target").value();
    Workbook book;
    qint64 cells = 0;
    for (const pugi::xml_node& entry : workbook.child("workbook").child("sheets").children("sheet")) {
        const auto target = targets.find(entry.attribute("r:id").value());
        if (target == targets.end())
            continue;
        const auto sheetXml = ReadPart(zip, PartPath(target->second).c_str(), read.error);
        if (!sheetXml) {
            if (read.error.isEmpty())
                read.error = QStringLiteral("a sheet of the workbook is missing");
            return read;
        }
        std::optional<Worksheet> sheet = ParseXlsxSheet(*sheetXml, shared);
        if (!sheet) {
            read.error = QStringLiteral("a sheet of the workbook cannot be read");
            return read;
        }
        // Adds up the stored row lengths over the sheets so far, while ParseXlsxSheet limits the
        // cell elements of a single sheet.
        for (const auto& row : sheet->rows)
            cells += qint64(row.size());
        if (cells > kMaxWorkbookCells) {
            read.error = QStringLiteral("the workbook has too many cells");
            return read;
        }
        // The name stands in the workbook part, not in the sheet's own, so it is added after
        // parsing.
        sheet->name = QString::fromUtf8(entry.attribute("name").value());
        book.sheets.push_back(std::move(*sheet));
    }
    read.workbook = std::move(book);
    return read;
}

} // namespace

std::vector<QString> ParseXlsxSharedStrings(const std::string& xml)
{
    std::vector<QString> strings;
    pugi::xml_document document;
    // Malformed text gives an empty list and no error; cells that refer to a shared string are
    // then skipped by ParseXlsxSheet.
    if (!ParseXml(document, xml))
        return strings;
    for (const pugi::xml_node& item : document.child("sst").children("si")) {
        if (qint64(strings.size()) >= kMaxWorkbookCells)
            break;
        strings.push_back(TextOf(item));
    }
    return strings;
}

// Gives nothing for malformed XML, a row or column out of range or too many cells. A single value
// that cannot be used costs just its own cell.
std::optional<Worksheet> ParseXlsxSheet(
    const std::string& sheetXml, const std::vector<QString>& sharedStrings)
{
    pugi::xml_document document;
    if (!ParseXml(document, sheetXml))
        return std::nullopt;
    Worksheet sheet;
    qint64 cells = 0;
    // 0-based, while the file counts from 1. A row numbered 5 becomes 4 and sets this to 5, so a
    // following row without a number becomes 5, the sixth.
    int nextRow = 0;
    for (const pugi::xml_node& row : document.child("worksheet").child("sheetData").children("row")) {
        // Rows name their number from 1; one without follows the last.
        const int number = row.attribute("r").as_int(nextRow + 1) - 1;
        // The format ends at row 1048576. A row numbered 0 becomes -1 and is refused as well.
        if (number < 0 || number >= 1048576)
            return std::nullopt;
        nextRow = number + 1;
        int nextColumn = 0;
        for (const pugi::xml_node& c : row.children("c")) {
            if (++cells > kMaxWorkbookCells)
                return std::nullopt;
            const pugi::xml_attribute reference = c.attribute("r");
            // A cell without a reference stands right of the one before it: after C7 (column 2) it
            // gets column 3.
            const int column = reference ? ColumnOfReference(reference.value()) : nextColumn;
            if (column < 0)
                return std::nullopt;
            nextColumn = column + 1;
            const std::string_view type = c.attribute("t").value();
            const char* value = c.child_value("v");
            SpreadsheetCell cell;
            if (type == "s") {
                // The value is an index into the shared strings. A missing one gives -1 and is
                // skipped, like one past the end of the list.
                const long long index = c.child("v").text().as_llong(-1);
                if (index < 0 || size_t(index) >= sharedStrings.size())
                    continue;
                cell.kind = SpreadsheetCell::Kind::Text;
                cell.text = sharedStrings[size_t(index)];
            } else if (type == "inlineStr") {
                cell.kind = SpreadsheetCell::Kind::Text;
                cell.text = TextOf(c.child("is"));
            } else if (type == "str" || type == "e") {
                // The text result of a formula, or an error such as #N/A, stands in the cell
                // itself and is kept as text.
                cell.kind = SpreadsheetCell::Kind::Text;
                cell.text = QString::fromUtf8(value);
            } else if (*value) {
                bool ok = false;
                const double number = QString::fromUtf8(value).toDouble(&ok);
                if (!ok)
                    continue;
                // "42" and "42.0" become Integer, 2.5 stays Number. So does 3000000000, because a
                // whole value must be within the range of a 32-bit int. A boolean, 0 or 1, is
                // taken as Integer by the line below.
                const bool whole
                    = type != "b" && std::floor(number) == number && std::fabs(number) < 2147483648.0;
                cell.kind
                    = whole || type == "b" ? SpreadsheetCell::Kind::Integer : SpreadsheetCell::Kind::Number;
                cell.number = number;
            } else {
                // A cell with no value, such as one that carries just a format, is not stored.
                continue;
            }
            sheet.Set(number, column, std::move(cell));
        }
    }
    return sheet;
}

WorkbookRead ReadWorkbook(const QString& path)
{
    WorkbookRead read;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.error = QStringLiteral("the file cannot be opened");
        return read;
    }
    // Checked before either reader runs, so an oversized file is not parsed at all.
    if (file.size() > kMaxWorkbookFileBytes) {
        read.error = QStringLiteral("the file is too large for a workbook");
        return read;
    }
    // The leading bytes decide, not the file name's ending, so a renamed workbook still reaches
    // the right reader. The file is closed first because both readers open the path themselves.
    const QByteArray head = file.read(8);
    file.close();
    if (head.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        return ReadXls(path);
    if (head.startsWith("PK\x03\x04"))
        return ReadXlsx(path);
    read.error = QStringLiteral("the file is not an Excel workbook");
    return read;
}

// A fixed number: neither the system nor a file is looked at.
int FindExcelVersion()
{
    return 12;
}
