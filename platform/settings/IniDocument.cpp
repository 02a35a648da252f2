/*
 * Holds an ini file as a list of lines, each with its raw bytes, its line end and its decoded
 * text. Parsing takes the encoding from the byte-order mark, cuts the bytes into lines and decodes
 * each one. Lookups scan the decoded text from the top on each call, with no index to keep up to
 * date, while serialize joins the raw bytes again. Edits replace, insert or erase whole lines, and
 * a line they write gets its text and its bytes together, so the two must never be changed apart.
 */
#include "platform/settings/IniDocument.h"

#include "platform/base/TextCodec.h"
#include "platform/settings/CaseFold.h"

#include <algorithm>

namespace {

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

std::u16string_view trimmed(std::u16string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Most lines are ASCII, which reads the same in every code page: no converter needed.
std::u16string decodeNarrow(std::string_view bytes, uint32_t codePage)
{
    // The cast matters where char is signed: a byte such as 0xE9 would be negative there and pass
    // for ASCII.
    if (std::any_of(bytes.begin(), bytes.end(), [](char c) { return uint8_t(c) >= 0x80; }))
        return multiByteToWide(bytes, codePage);
    return std::u16string(bytes.begin(), bytes.end());
}

bool startsWith(std::string_view bytes, std::string_view prefix)
{
    return bytes.substr(0, prefix.size()) == prefix;
}

} // namespace

IniDocument IniDocument::parse(std::string_view bytes)
{
    IniDocument doc;
    if (startsWith(bytes, "\xFF\xFE")) {
        doc.encoding_ = Encoding::Utf16LE;
        doc.byteOrderMark_ = "\xFF\xFE";
    } else if (startsWith(bytes, "\xFE\xFF")) {
        doc.encoding_ = Encoding::Utf16BE;
        doc.byteOrderMark_ = "\xFE\xFF";
    } else if (startsWith(bytes, "\xEF\xBB\xBF")) {
        doc.encoding_ = Encoding::Utf8;
        doc.byteOrderMark_ = "\xEF\xBB\xBF";
    }
    bytes.remove_prefix(doc.byteOrderMark_.size());
    const bool wide = doc.encoding_ == Encoding::Utf16LE || doc.encoding_ == Encoding::Utf16BE;
    // UTF-16 is read two bytes at a time. Seven bytes after the mark give three units and one byte
    // set aside, which serialize puts back at the end.
    if (wide && bytes.size() % 2) {
        doc.unreadableTail_ = bytes.substr(bytes.size() - 1);
        bytes.remove_suffix(1);
    }
    doc.decodeLines(bytes, wide ? 2 : 1);
    return doc;
}

// Splits at "\r\n", "\n" or "\r", in code units of the file's width.
void IniDocument::decodeLines(std::string_view bytes, size_t unitSize)
{
    auto unitAt = [&](size_t at) -> char16_t {
        if (unitSize == 1)
            return char16_t(uint8_t(bytes[at]));
        // Reading at + 1 stays in range because parse has already cut wide input to an even
        // length.
        uint8_t a = uint8_t(bytes[at]), b = uint8_t(bytes[at + 1]);
        return encoding_ == Encoding::Utf16LE ? char16_t(a | (b << 8)) : char16_t((a << 8) | b);
    };
    size_t start = 0;
    // A line end at the very end of the file opens no further line: "a\n" gives one line, and an
    // empty file gives none.
    while (start < bytes.size()) {
        size_t at = start;
        while (at < bytes.size() && unitAt(at) != u'\n' && unitAt(at) != u'\r')
            at += unitSize;
        size_t endSize = 0;
        if (at < bytes.size()) {
            endSize = unitSize;
            // A "\r\n" pair is one end. For "a\r\n" in UTF-16, at is 2 and endSize 4, so the next
            // line starts at byte 6.
            if (unitAt(at) == u'\r' && at + unitSize < bytes.size() && unitAt(at + unitSize) == u'\n')
                endSize += unitSize;
        }
        Line line;
        line.body = bytes.substr(start, at - start);
        line.end = bytes.substr(at, endSize);
        if (unitSize == 2) {
            for (size_t i = start; i < at; i += 2)
                line.text += unitAt(i);
        } else {
            line.text = decodeNarrow(line.body, encoding_ == Encoding::Utf8 ? CP_UTF8 : CP_ACP);
        }
        lines_.push_back(std::move(line));
        start = at + endSize;
    }
}

// A document without edits gives back exactly the bytes it was parsed from, since line texts play
// no part here.
std::string IniDocument::serialize() const
{
    std::string out = byteOrderMark_;
    for (const auto& line : lines_)
        out += line.body + line.end;
    return out + unreadableTail_;
}

std::string IniDocument::encode(std::u16string_view text) const
{
    switch (encoding_) {
    case Encoding::Ansi:
        return wideToMultiByte(text, CP_ACP);
    case Encoding::Utf8:
        return utf16ToUtf8(text);
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
        break;
    }
    std::string out;
    for (char16_t c : text) {
        // The letter A, 0x0041, becomes the bytes 41 00 in little-endian order and 00 41 in
        // big-endian order.
        char low = char(c & 0xFF), high = char(c >> 8);
        out += encoding_ == Encoding::Utf16LE ? low : high;
        out += encoding_ == Encoding::Utf16LE ? high : low;
    }
    return out;
}

// New lines take the end the file already uses, else the Windows one.
std::string IniDocument::lineEnd() const
{
    // The first line that has an end decides, also in a file with mixed ends. Its bytes are
    // already in the file's encoding, so they can be copied as they are.
    for (const auto& line : lines_)
        if (!line.end.empty())
            return line.end;
    return encode(u"\r\n");
}

IniDocument::Line IniDocument::makeLine(std::u16string text) const
{
    Line line;
    line.body = encode(text);
    line.end = lineEnd();
    line.text = std::move(text);
    return line;
}

// Puts a new line before index at, which may equal the line count to append. A last line without
// an end gets one first, or the new line would run on from it.
void IniDocument::insertLine(size_t at, std::u16string text)
{
    if (at > 0 && lines_[at - 1].end.empty())
        lines_[at - 1].end = lineEnd();
    lines_.insert(lines_.begin() + long(at), makeLine(std::move(text)));
}

namespace {

// The name of a section header, as a view into the line: the scans below look at every
// line, so they copy nothing.
std::optional<std::u16string_view> sectionNameIn(std::u16string_view text)
{
    text = trimmed(text);
    if (text.empty() || text.front() != u'[')
        return std::nullopt;
    // The last bracket closes the name, so "[a]b] x" gives "a]b" and the rest is ignored. A line
    // with no closing bracket is no header and is read as an entry.
    size_t close = text.rfind(u']');
    if (close == std::u16string_view::npos)
        return std::nullopt;
    return trimmed(text.substr(1, close - 1));
}

// The key name of an entry line, as a view; nothing for a comment, a blank or a header.
std::optional<std::u16string_view> entryNameIn(std::u16string_view text)
{
    text = trimmed(text);
    if (text.empty() || text.front() == u';' || sectionNameIn(text))
        return std::nullopt;
    // Without "=", find gives npos and min turns that into the full length, so the whole line is
    // the name.
    return trimmed(text.substr(0, std::min(text.find(u'='), text.size())));
}

} // namespace

std::optional<std::u16string> IniDocument::sectionNameOf(std::u16string_view text)
{
    auto name = sectionNameIn(text);
    return name ? std::optional<std::u16string>(*name) : std::nullopt;
}

std::optional<IniDocument::Entry> IniDocument::entryOf(std::u16string_view text)
{
    text = trimmed(text);
    // Must refuse the same lines as entryNameIn, because value reads the entry of a line findKey
    // chose without checking the result.
    if (text.empty() || text.front() == u';' || sectionNameIn(text))
        return std::nullopt;
    size_t equals = text.find(u'=');
    if (equals == std::u16string_view::npos)
        return Entry{std::u16string(text), std::nullopt};
    // The first "=" splits the line: "a = b=c" gives the name "a" and the value "b=c".
    return Entry{
        std::u16string(trimmed(text.substr(0, equals))), std::u16string(trimmed(text.substr(equals + 1)))};
}

// The range ends at the next header of whatever name, or at the end of the file. It holds line
// indexes, so it is out of date once a line is inserted or erased.
std::optional<IniDocument::SectionRange> IniDocument::findSection(std::u16string_view section) const
{
    const auto wanted = trimmed(section);
    for (size_t i = 0; i < lines_.size(); ++i) {
        auto name = sectionNameIn(lines_[i].text);
        if (!name || !equalsIgnoringCase(*name, wanted))
            continue;
        size_t end = i + 1;
        while (end < lines_.size() && !sectionNameIn(lines_[end].text))
            ++end;
        return SectionRange{i, end};
    }
    return std::nullopt;
}

// Gives an index into lines_, not an offset within the section.
std::optional<size_t> IniDocument::findKey(const SectionRange& range, std::u16string_view key) const
{
    const auto wanted = trimmed(key);
    for (size_t i = range.header + 1; i < range.end; ++i) {
        auto name = entryNameIn(lines_[i].text);
        if (name && equalsIgnoringCase(*name, wanted))
            return i;
    }
    return std::nullopt;
}

std::optional<std::u16string> IniDocument::value(std::u16string_view section, std::u16string_view key) const
{
    auto range = findSection(section);
    if (!range)
        return std::nullopt;
    auto line = findKey(*range, key);
    if (!line)
        return std::nullopt;
    auto stored = entryOf(lines_[*line].text)->value;
    if (!stored)
        return std::nullopt;
    std::u16string_view text = *stored;
    // The size check keeps a value that is a single quote character from counting as its own pair.
    // One pair is removed at most: ''a'' gives 'a'.
    if (text.size() >= 2 && text.front() == text.back() && (text.front() == u'"' || text.front() == u'\''))
        text = text.substr(1, text.size() - 2);
    return std::u16string(text);
}

// Names come in file order, and a section that occurs twice is listed twice.
std::vector<std::u16string> IniDocument::sectionNames() const
{
    std::vector<std::u16string> names;
    for (const auto& line : lines_)
        if (auto name = sectionNameOf(line.text))
            names.push_back(*name);
    return names;
}

std::vector<std::u16string> IniDocument::keyNames(std::u16string_view section) const
{
    std::vector<std::u16string> names;
    auto range = findSection(section);
    // A missing section gives an empty list: the test of range comes before the use of its end.
    for (size_t i = range ? range->header + 1 : 0; range && i < range->end; ++i)
        if (auto entry = entryOf(lines_[i].text); entry && !entry->name.empty())
            names.push_back(entry->name);
    return names;
}

std::vector<std::u16string> IniDocument::entries(std::u16string_view section) const
{
    std::vector<std::u16string> out;
    auto range = findSection(section);
    for (size_t i = range ? range->header + 1 : 0; range && i < range->end; ++i)
        if (auto entry = entryOf(lines_[i].text); entry && !entry->name.empty())
            out.push_back(entry->value ? entry->name + u"=" + *entry->value : entry->name);
    return out;
}

// Changes the key's first line, or adds a line to the section, or appends a new section. The value
// is written as given, without quotes added, so blanks around it are dropped when it is read back.
bool IniDocument::setValue(std::u16string_view section, std::u16string_view key, std::u16string_view value)
{
    const std::u16string keyName(trimmed(key));
    auto range = findSection(section);
    if (!range) {
        size_t at = lines_.size();
        if (at > 0 && !trimmed(lines_[at - 1].text).empty())
            insertLine(at++, u"");
        insertLine(at, u"[" + std::u16string(trimmed(section)) + u"]");
        insertLine(at + 1, keyName + u"=" + std::u16string(value));
        return true;
    }
    if (auto line = findKey(*range, keyName)) {
        auto entry = entryOf(lines_[*line].text);
        // The key keeps the spelling it has in the file. The comparison is on the whole line, so
        // setting 1 over "Key = 1" still counts as a change and gives "Key=1".
        std::u16string text = entry->name + u"=" + std::u16string(value);
        if (text == lines_[*line].text)
            return false;
        // makeLine would give the line the file's usual end. The old one is put back, so a last
        // line without an end stays without one.
        std::string end = lines_[*line].end;
        lines_[*line] = makeLine(std::move(text));
        lines_[*line].end = end;
        return true;
    }
    // After the section's last entry, so blank lines before the next section stay there.
    size_t at = range->end;
    while (at > range->header + 1 && trimmed(lines_[at - 1].text).empty())
        --at;
    insertLine(at, keyName + u"=" + std::u16string(value));
    return true;
}

bool IniDocument::removeKey(std::u16string_view section, std::u16string_view key)
{
    auto range = findSection(section);
    if (!range)
        return false;
    auto line = findKey(*range, key);
    if (!line)
        return false;
    // Only the first match goes, so an equal key further down the section is the one read from
    // then on.
    lines_.erase(lines_.begin() + long(*line));
    return true;
}

bool IniDocument::removeSection(std::u16string_view section)
{
    auto range = findSection(section);
    if (!range)
        return false;
    // Comments and blank lines up to the next header belong to the range and go with the section.
    lines_.erase(lines_.begin() + long(range->header), lines_.begin() + long(range->end));
    return true;
}
