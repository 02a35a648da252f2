/*
 * Reads the tool bar's button records from an INI-like text and writes them back. The text is cut
 * into lines, the lines are grouped into records, and fields are taken by their place in the
 * record, not by a key. The default file has two picture names and a tool index; the user file has
 * a caption before the index. Load picks the file and its parser, and Save writes the user layout.
 */
#include "whiteboard/shell/toolbar/ToolBarConfig.h"

#include "platform/base/AtomicFile.h"
#include "support/strings/Langtable.h"

#include <algorithm>
#include <array>
#include <climits>

namespace {

struct CaptionKey {
    const char16_t* key;
    const char16_t* defaultText;
};

// The order matters: the table is indexed by tool index in ToolCaption and by button position in
// PositionCaption.
constexpr std::array<CaptionKey, kToolIndexCount> kCaptions = {{
    {u"Freehand", u"Freehand"},
    {u"Line", u"Line"},
    {u"Eraser", u"Eraser"},
    {u"Text", u"Text"},
    {u"MoveTool", u"Move Tool"},
    {u"Shape", u"Shape"},
    {u"Quor+Capture", u"Capture"},
    {u"Special Tools", u"Special Tools"},
    {u"Quor+Record", u"Record"},
    {u"Camviewer", u"Camviewer"},
    {u"GRS", u"GRS"},
    {u"MultipleInputs", u"Multiple Inputs"},
    {u"OCR", u"OCR"},
}};

QString lookUp(const CaptionKey& entry)
{
    return QString::fromUtf16(zynGetString(u"ToolBarDialog", entry.key, entry.defaultText));
}

// The views point into bytes, which must outlive them. Blank lines are kept, so that the fields
// after them hold their place, but a final line break adds no extra line: "a\r\nb\n" gives a and
// b.
std::vector<std::string_view> splitLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        bytes.remove_prefix(end + 1);
    }
    return lines;
}

// Each record's lines after its "[" line (or after the file's first line, for lines before
// any "[" line).
std::vector<std::vector<std::string_view>> recordFields(std::string_view bytes)
{
    std::vector<std::vector<std::string_view>> records;
    const std::vector<std::string_view> lines = splitLines(bytes);
    for (size_t i = 0; i < lines.size(); ++i) {
        // The first line opens a record whatever it holds, so back() always has an element to add
        // to. A "[" anywhere in a later line opens the next record.
        if (i != 0 && lines[i].find('[') == std::string_view::npos) {
            records.back().push_back(lines[i]);
            continue;
        }
        records.emplace_back();
    }
    return records;
}

// A record cut short yields empty fields instead of an access past its end.
std::string_view field(const std::vector<std::string_view>& fields, size_t n)
{
    return n < fields.size() ? fields[n] : std::string_view();
}

QString text(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

ToolButtonRecord pictures(std::string_view normal, std::string_view selected, const QString& folder)
{
    ToolButtonRecord r;
    r.normalFile = text(normal);
    r.selectedFile = text(selected);
    // Plain joining: the folder has to end with its own separator.
    r.normalPath = folder + r.normalFile;
    r.selectedPath = folder + r.selectedFile;
    return r;
}

} // namespace

// Skips leading white space, takes one optional sign and stops at the first character that is not
// a digit, so "12abc" gives 12. A line without a leading number, or an empty one, gives 0.
int32_t ToolBarConfig::ParseToolIndex(std::string_view line)
{
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || (line[i] >= '\t' && line[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-'))
        negative = line[i++] == '-';
    // Saturated, so that a long run of digits stays a number out of range, never wraps.
    int64_t value = 0;
    // The cap is one above INT_MAX so that INT_MIN can still be reached after negation;
    // 99999999999 ends as 2147483647 and its negative as -2147483648.
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (line[i] - '0'), int64_t(INT_MAX) + 1);
    value = negative ? -value : value;
    return int32_t(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

QString ToolBarConfig::PositionCaption(int position)
{
    return position >= 0 && position < kToolIndexCount ? lookUp(kCaptions[size_t(position)]) : QString();
}

bool ToolBarConfig::ToolCaption(int toolIndex, QString* caption)
{
    // On false the caller's caption is left untouched.
    if (toolIndex < 0 || toolIndex >= kToolIndexCount)
        return false;
    *caption = toolIndex == ToolSpecialTools ? lookUp({u"SpecialTools", u"Special Tools"})
                                             : lookUp(kCaptions[size_t(toolIndex)]);
    return true;
}

std::vector<ToolButtonRecord> ToolBarConfig::ParseDefaultFile(
    std::string_view bytes, const QString& pictureFolder, const CaptionLookup& caption)
{
    std::vector<ToolButtonRecord> records;
    for (const auto& fields : recordFields(bytes)) {
        ToolButtonRecord r = pictures(field(fields, 0), field(fields, 1), pictureFolder);
        r.toolIndex = ParseToolIndex(field(fields, 2));
        const int position = int(records.size());
        // This layout stores no caption, so it comes from the record's position, not from its tool
        // index. Records past the last known position repeat the caption of the one before.
        r.caption = position < kToolIndexCount ? caption(position)
            : records.empty()                  ? QString()
                                               : records.back().caption;
        records.push_back(std::move(r));
    }
    return records;
}

std::vector<ToolButtonRecord> ToolBarConfig::ParseUserFile(
    std::string_view bytes, const QString& pictureFolder)
{
    std::vector<ToolButtonRecord> records;
    for (const auto& fields : recordFields(bytes)) {
        ToolButtonRecord r = pictures(field(fields, 0), field(fields, 1), pictureFolder);
        r.caption = text(field(fields, 2));
        r.toolIndex = ParseToolIndex(field(fields, 3));
        records.push_back(std::move(r));
    }
    return records;
}

// The exact counterpart of ParseUserFile. Only file names are written; the full paths are rebuilt
// from the picture folder on the next load.
std::string ToolBarConfig::FormatUserFile(const std::vector<ToolButtonRecord>& records)
{
    std::string out;
    for (size_t i = 0; i < records.size(); ++i) {
        const ToolButtonRecord& r = records[i];
        // The number is for the reader of the file; parsing takes the position from the order of
        // the records.
        out += "[Button" + std::to_string(i) + "]\r\n";
        for (const QString* line : {&r.normalFile, &r.selectedFile, &r.caption})
            out += line->toUtf8().toStdString() + "\r\n";
        out += std::to_string(r.toolIndex) + "\r\n";
    }
    return out;
}

ToolBarConfig::Loaded ToolBarConfig::Load(const std::filesystem::path& userFile,
    const std::filesystem::path& defaultFile, const QString& pictureFolder, const CaptionLookup& caption)
{
    Loaded loaded;
    std::string bytes;
    // A user file that can be read wins even when it is empty, which gives a bar without records;
    // the default file is tried only when the read does not succeed. The parsers copy the text
    // into strings, so nothing refers to bytes afterwards.
    if (readWholeFile(userFile, bytes) == FileRead::Read) {
        loaded.source = Source::UserFile;
        loaded.records = ParseUserFile(bytes, pictureFolder);
    } else if (readWholeFile(defaultFile, bytes) == FileRead::Read) {
        loaded.source = Source::DefaultFile;
        loaded.records = ParseDefaultFile(bytes, pictureFolder, caption);
    }
    return loaded;
}

bool ToolBarConfig::Save(const std::filesystem::path& userFile, const std::vector<ToolButtonRecord>& records)
{
    return writeFileAtomically(userFile, FormatUserFile(records));
}
