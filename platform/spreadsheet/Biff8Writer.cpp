/*
 * Builds an Excel 97-2003 workbook in memory and writes it to disk. Biff8WorkbookStream lays out
 * the records: globals, the list of sheets, the shared strings, then the sheets, whose cells refer
 * to strings by index. CompoundFileWithWorkbook wraps that stream in the sectors of a compound
 * file, and WriteXlsWorkbook checks the number of sheets, runs both steps and saves the result.
 * Positions are computed from the sizes of the finished pieces, so a change to the order or size
 * of a piece must be carried into those sums.
 */
#include "platform/base/AtomicFile.h"
#include "platform/spreadsheet/SpreadsheetWriter.h"

#include <QFile>
#include <algorithm>
#include <map>

namespace {

// Low byte first, whatever the machine's own order; bits above the 16th are dropped. 0x0809 goes
// out as 09 08.
void Put16(std::string& out, uint32_t value)
{
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Writes UTF-16 units, so a character outside the basic plane takes two. That agrees with
// QString::size(), which the callers store as the length.
void PutUtf16(std::string& out, const QString& text)
{
    for (const QChar c : text)
        Put16(out, c.unicode());
}

// The length field has 16 bits and BIFF8 limits a body to kMaxRecordBody. Nothing is split here: a
// caller with a longer body has to divide it first, as SharedStrings does.
void Record(std::string& out, uint16_t type, const std::string& body)
{
    Put16(out, type);
    Put16(out, uint32_t(body.size()));
    out += body;
}

constexpr uint16_t kBof = 0x0809, kEof = 0x000A, kCodePage = 0x0042, kWindow1 = 0x003D, kFont = 0x0031,
                   kXf = 0x00E0, kStyle = 0x0293, kBoundSheet = 0x0085, kSst = 0x00FC, kContinue = 0x003C,
                   kDimensions = 0x0200, kWindow2 = 0x023E, kLabelSst = 0x00FD;
constexpr size_t kMaxRecordBody = 8224;

std::string Bof(uint16_t kind)
{
    std::string body;
    Put16(body, 0x0600); // BIFF8
    Put16(body, kind);
    Put16(body, 0x0DBB);
    Put16(body, 0x07CC);
    Put32(body, 0);
    Put32(body, 0x00000006);
    return body;
}

std::string Font()
{
    std::string body;
    Put16(body, 200); // 10 points
    Put16(body, 0);
    Put16(body, 0x7FFF); // automatic colour
    Put16(body, 400); // normal weight
    Put16(body, 0);
    body += char(0); // no underline
    body += char(0);
    body += char(0); // ANSI
    body += char(0);
    const QString name = QStringLiteral("Arial");
    // The length is one byte and counts characters, not bytes: 5 for this name, though its text
    // takes 10.
    body += char(name.size());
    body += char(1); // UTF-16
    PutUtf16(body, name);
    return body;
}

std::string Xf(bool style)
{
    std::string body;
    Put16(body, 0); // font
    Put16(body, 0); // format General
    Put16(body, style ? 0xFFF5 : 0x0001); // a style record, or a cell record of style 0
    Put16(body, 0x0020); // bottom aligned
    Put16(body, 0);
    Put32(body, 0);
    Put32(body, 0);
    Put16(body, 0x20C0); // default pattern colours
    return body;
}

// The shared strings in SST and CONTINUE records: a string's header never splits, its
// characters continue after a new option byte.
void SharedStrings(std::string& out, const std::vector<QString>& strings, uint32_t total)
{
    std::vector<std::string> bodies(1);
    // Two counts are stored: the cells that use a string, then the distinct strings. Cells "a",
    // "b", "a" give 3 and 2.
    Put32(bodies[0], total);
    Put32(bodies[0], uint32_t(strings.size()));
    for (const QString& text : strings) {
        // Room for the header (two bytes of length, one option byte) and one character. A body of
        // 8219 bytes still takes them, reaching exactly 8224; at 8220 the string starts a new
        // body.
        if (bodies.back().size() + 3 + 2 > kMaxRecordBody)
            bodies.emplace_back();
        Put16(bodies.back(), uint32_t(text.size()));
        bodies.back() += char(1); // UTF-16
        for (qsizetype i = 0; i < text.size(); ++i) {
            // Checked before each two-byte unit, so no unit is cut in half. A first string of 5000
            // characters starts at byte 8, its text at 11; 4106 characters bring the body to 8223,
            // and the other 894 follow in the next body after its option byte.
            if (bodies.back().size() + 2 > kMaxRecordBody) {
                bodies.emplace_back();
                bodies.back() += char(1);
            }
            Put16(bodies.back(), text.at(i).unicode());
        }
    }
    Record(out, kSst, bodies[0]);
    for (size_t i = 1; i < bodies.size(); ++i)
        Record(out, kContinue, bodies[i]);
}

std::string SheetRecords(const TextSheet& sheet, const std::map<QString, uint32_t>& index)
{
    std::string out;
    Record(out, kBof, Bof(0x0010));
    const size_t rows = std::min<size_t>(sheet.rows.size(), kMaxXlsRows);
    size_t columns = 0;
    for (size_t r = 0; r < rows; ++r)
        columns = std::max(columns, sheet.rows[r].size());
    std::string dimensions;
    Put32(dimensions, 0);
    // The bounds are a first index and one past the last, so the plain counts fit: rows 0 to 2 are
    // stored as 0 and 3.
    Put32(dimensions, uint32_t(rows));
    Put16(dimensions, 0);
    Put16(dimensions, uint32_t(std::min<size_t>(columns, 256)));
    Put16(dimensions, 0);
    Record(out, kDimensions, dimensions);
    std::string window;
    Put16(window, 0x06B6);
    Put16(window, 0);
    Put16(window, 0);
    Put32(window, 64);
    Put32(window, 0);
    Put16(window, 0);
    Record(out, kWindow2, window);
    for (size_t r = 0; r < rows; ++r)
        for (size_t c = 0; c < sheet.rows[r].size() && c < 256; ++c) {
            const QString& text = sheet.rows[r][c];
            // A blank cell gets no record, and Biff8WorkbookStream puts no empty text into the
            // index either.
            if (text.isEmpty())
                continue;
            std::string cell;
            Put16(cell, uint32_t(r));
            Put16(cell, uint32_t(c));
            Put16(cell, 15); // the first cell format after the 15 style formats
            // at() throws for a text that was not collected, so the row and column limits here
            // must stay the same as in Biff8WorkbookStream.
            Put32(cell, index.at(text));
            Record(out, kLabelSst, cell);
        }
    Record(out, kEof, {});
    return out;
}

} // namespace

std::string Biff8WorkbookStream(const std::vector<TextSheet>& sheets)
{
    std::vector<QString> strings;
    std::map<QString, uint32_t> index;
    uint32_t total = 0;
    for (const TextSheet& sheet : sheets)
        for (size_t r = 0; r < sheet.rows.size() && r < size_t(kMaxXlsRows); ++r)
            for (size_t c = 0; c < sheet.rows[r].size() && c < 256; ++c) {
                const QString& text = sheet.rows[r][c];
                if (text.isEmpty())
                    continue;
                ++total;
                // emplace leaves a known text alone and reports false, so a string is stored once,
                // at the index it got when first seen. "a", "b", "a" gives "a" index 0 and "b"
                // index 1.
                if (index.emplace(text, uint32_t(strings.size())).second)
                    strings.push_back(text);
            }
    std::string globals;
    Record(globals, kBof, Bof(0x0005));
    std::string codePage;
    Put16(codePage, 1200); // UTF-16
    Record(globals, kCodePage, codePage);
    std::string window;
    for (uint32_t v : {0u, 0u, 0x4000u, 0x3000u, 0x0038u, 0u, 0u, 1u, 600u})
        Put16(window, v);
    Record(globals, kWindow1, window);
    for (int i = 0; i < 4; ++i) // font 4 does not exist in the format: four make 0..3
        Record(globals, kFont, Font());
    // These take indexes 0 to 14, so the cell format added next is number 15, the one SheetRecords
    // writes into its cells.
    for (int i = 0; i < 15; ++i)
        Record(globals, kXf, Xf(true));
    Record(globals, kXf, Xf(false));
    std::string style;
    Put16(style, 0x8000); // built-in style 0, Normal
    style += char(0);
    style += char(char(0xFF));
    Record(globals, kStyle, style);
    // The sheets' positions in the stream are known once the globals are laid out: the bound
    // sheet records have a fixed size.
    std::vector<std::string> sheetBodies;
    std::vector<std::string> names;
    for (const TextSheet& sheet : sheets) {
        std::string body;
        // Holds the place of the sheet's position, which is filled in below when the sizes are
        // known.
        Put32(body, 0);
        body += char(0); // visible
        body += char(0); // worksheet
        // Excel allows 31 characters in a sheet name; the cut also keeps the length within its one
        // byte.
        const QString name = sheet.name.left(31);
        body += char(name.size());
        body += char(1);
        PutUtf16(body, name);
        names.push_back(body);
        sheetBodies.push_back(SheetRecords(sheet, index));
    }
    std::string tail;
    SharedStrings(tail, strings, total);
    Record(tail, kEof, {});
    // The first sheet starts after the globals, the sheet list and the tail. A list record takes 4
    // bytes of header, 8 fixed bytes and 2 per character, so names of one and two characters add
    // 14 and 16.
    size_t at = globals.size() + tail.size();
    for (const std::string& name : names)
        at += 4 + name.size();
    std::string stream = globals;
    for (size_t i = 0; i < names.size(); ++i) {
        std::string body = names[i];
        body[0] = char(at & 0xFF);
        body[1] = char((at >> 8) & 0xFF);
        body[2] = char((at >> 16) & 0xFF);
        body[3] = char((at >> 24) & 0xFF);
        Record(stream, kBoundSheet, body);
        // The next sheet begins where this one ends, so the bodies must be appended below in the
        // same order.
        at += sheetBodies[i].size();
    }
    stream += tail;
    for (const std::string& body : sheetBodies)
        stream += body;
    return stream;
}

std::string CompoundFileWithWorkbook(const std::string& workbook)
{
    constexpr uint32_t kSector = 512, kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD,
                       kNoStream = 0xFFFFFFFF;
    // Streams under 4096 bytes would belong in the mini stream: the workbook is padded instead.
    std::string stream = workbook;
    if (stream.size() < 4096)
        stream.resize(4096, '\0');
    // Rounds up to whole sectors: 4096 bytes take 8, and 4097 take 9.
    const uint32_t streamSectors = uint32_t((stream.size() + kSector - 1) / kSector);
    uint32_t fatSectors = 1;
    // The table has an entry for its own sectors too, 128 entries to a sector. With 126 stream
    // sectors, 126 + 1 + 1 = 128 fits in one; with 127 the sum is 129, so a second is added and
    // 130 fits in 256.
    while ((streamSectors + 1 + fatSectors) > fatSectors * (kSector / 4))
        ++fatSectors;
    // The header has 109 places for table sectors, and no further list is written. That allows
    // 13842 stream sectors, or 7087104 bytes; beyond it the empty result tells the caller the
    // workbook is too large.
    if (fatSectors > 109)
        return {};
    const uint32_t directorySector = streamSectors;
    // Sector numbers start after the 512-byte header, so sector n lies at byte (n + 1) * 512.
    const uint32_t firstFat = streamSectors + 1;

    std::string file;
    file += std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    file += std::string(16, '\0');
    Put16(file, 0x003E);
    Put16(file, 0x0003);
    Put16(file, 0xFFFE);
    Put16(file, 9); // 512-byte sectors
    Put16(file, 6); // 64-byte mini sectors
    file += std::string(6, '\0');
    Put32(file, 0); // directory sectors (version 3: 0)
    Put32(file, fatSectors);
    Put32(file, directorySector);
    Put32(file, 0);
    Put32(file, 4096);
    Put32(file, kEnd); // no mini FAT
    Put32(file, 0);
    Put32(file, kEnd); // no DIFAT sectors
    Put32(file, 0);
    for (uint32_t i = 0; i < 109; ++i)
        Put32(file, i < fatSectors ? firstFat + i : kFree);

    std::string sectors = stream;
    sectors.resize(size_t(streamSectors) * kSector, '\0');
    // The directory: the root, the workbook, two unused entries.
    const auto entry = [](const QString& name, uint8_t type, uint32_t child, uint32_t start, uint32_t size) {
        std::string e;
        PutUtf16(e, name);
        e.resize(64, '\0');
        // The length is in bytes and includes the closing zero: "Workbook" gives (8 + 1) * 2 = 18.
        // An unused entry has 0.
        Put16(e, name.isEmpty() ? 0 : uint32_t((name.size() + 1) * 2));
        e += char(type);
        e += char(type ? 1 : 0); // black
        Put32(e, kNoStream);
        Put32(e, kNoStream);
        Put32(e, child);
        e += std::string(16 + 4 + 8 + 8, '\0');
        Put32(e, start);
        Put32(e, size);
        Put32(e, 0);
        return e;
    };
    // The root's child is entry 1, the workbook below, so the order matters. Four entries of 128
    // bytes fill exactly the one directory sector.
    sectors += entry(QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
    sectors += entry(QStringLiteral("Workbook"), 2, kNoStream, 0, uint32_t(stream.size()));
    sectors += entry({}, 0, kNoStream, 0, 0);
    sectors += entry({}, 0, kNoStream, 0, 0);
    std::string fat;
    // Each entry names the sector that follows, and the last one ends the chain: three sectors
    // give 1, 2, kEnd.
    for (uint32_t i = 0; i < streamSectors; ++i)
        Put32(fat, i + 1 < streamSectors ? i + 1 : kEnd);
    Put32(fat, kEnd); // the directory's one sector
    for (uint32_t i = 0; i < fatSectors; ++i)
        Put32(fat, kFatSector);
    // Four bytes of 0xFF make kFree, so the rest of the last table sector is marked unused.
    fat.resize(size_t(fatSectors) * kSector, char(0xFF));
    return file + sectors + fat;
}

bool WriteXlsWorkbook(const QString& path, const std::vector<TextSheet>& sheets, QString& error)
{
    if (sheets.empty() || int(sheets.size()) > kMaxXlsSheets) {
        error = QStringLiteral("an Excel 97-2003 workbook holds one to three sheets here");
        return false;
    }
    const std::string file = CompoundFileWithWorkbook(Biff8WorkbookStream(sheets));
    if (file.empty()) {
        error = QStringLiteral("the workbook is too large");
        return false;
    }
    if (!writeFileAtomically(QFile::encodeName(path).toStdString(), file)) {
        error = QStringLiteral("the file cannot be written");
        return false;
    }
    return true;
}
