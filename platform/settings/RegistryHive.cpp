/*
 * Turns a hive's text into keys and values in memory, lets callers look up and change them, and
 * writes the text back. parse goes line by line: a line opens a key, gives the current key a
 * value, or is kept raw for serialize. keys_ holds the keys in order and index_ maps a path to its
 * place there, so both must change together. Public calls normalise the path before findKey, which
 * expects that form. What valueLine writes, readValueLine must read back to the same type and
 * bytes.
 */
#include "platform/settings/RegistryHive.h"

#include "platform/base/TextCodec.h"
#include "platform/settings/CaseFold.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <unordered_set>

namespace {

// parse skips lines starting with ';', so serialize can write this header anew each time without
// it piling up.
constexpr std::string_view kHeader = "; boardapp-suite registry hive";

void appendUnit(std::string& out, char16_t unit)
{
    static const char digits[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += digits[(unit >> shift) & 0xF];
}

std::string escaped(std::u16string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        bool high = c >= 0xD800 && c <= 0xDBFF;
        // A surrogate pair is converted as one character; the extra step keeps its low half from
        // being seen again as a lone one.
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            out += utf16ToUtf8(text.substr(i, 2));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A surrogate without its partner has no UTF-8 form, so only an escape can carry it
            // through the file.
            appendUnit(out, c);
        } else if (c == u'\\' || c == u'"') {
            out += '\\';
            out += char(c);
        } else if (c == u'\n') {
            out += "\\n";
        } else if (c == u'\r') {
            out += "\\r";
        } else if (c == u'\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            appendUnit(out, c);
        } else {
            out += utf16ToUtf8(text.substr(i, 1));
        }
    }
    return '"' + out + '"';
}

std::optional<unsigned> hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return unsigned(c - '0');
    if (c >= 'a' && c <= 'f')
        return unsigned(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return unsigned(c - 'A' + 10);
    return std::nullopt;
}

// "ff" gives 15, then 15 * 16 + 15 = 255. No digits give 0, and too many push the first ones out,
// so callers check the length themselves.
template <typename Number> std::optional<Number> hexNumber(std::string_view digits)
{
    Number value = 0;
    for (char c : digits) {
        auto digit = hexDigit(c);
        if (!digit)
            return std::nullopt;
        value = Number(value << 4) | Number(*digit);
    }
    return value;
}

// Reads a quoted, escaped string from the front of text and steps over it.
std::optional<std::u16string> readQuoted(std::string_view& text)
{
    if (text.empty() || text.front() != '"')
        return std::nullopt;
    // Most names and texts are plain ASCII without escapes: their units are their bytes.
    size_t close = 1;
    while (close < text.size() && text[close] != '"' && text[close] != '\\' && uint8_t(text[close]) < 0x80)
        ++close;
    if (close < text.size() && text[close] == '"') {
        std::u16string plain(text.begin() + 1, text.begin() + ptrdiff_t(close));
        text.remove_prefix(close + 1);
        return plain;
    }
    std::u16string out;
    std::string plain;
    size_t i = 1;
    for (; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] != '\\') {
            plain += text[i];
            continue;
        }
        // The bytes gathered so far are decoded together, so a character of several bytes is not
        // split.
        out += utf8ToUtf16(plain);
        plain.clear();
        if (++i >= text.size())
            return std::nullopt;
        switch (text[i]) {
        case '\\':
        case '"':
            out += char16_t(text[i]);
            break;
        case 'n':
            out += u'\n';
            break;
        case 'r':
            out += u'\r';
            break;
        case 't':
            out += u'\t';
            break;
        case 'u': {
            // substr may return fewer than four digits, which hexNumber accepts, so the length is
            // checked too. i stands on the 'u': adding 4 reaches the last digit, and the loop's
            // own step passes it.
            auto unit = hexNumber<char16_t>(text.substr(i + 1, 4));
            if (!unit || text.size() < i + 5)
                return std::nullopt;
            out += *unit;
            i += 4;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    if (i >= text.size())
        return std::nullopt;
    out += utf8ToUtf16(plain);
    text.remove_prefix(i + 1);
    return out;
}

// Low byte first; the two extra bytes stay zero as the terminator, so "A" becomes 41 00 00 00.
std::vector<BYTE> stringBytes(std::u16string_view text)
{
    std::vector<BYTE> bytes(text.size() * 2 + 2, 0);
    for (size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = BYTE(text[i] & 0xFF);
        bytes[2 * i + 1] = BYTE(text[i] >> 8);
    }
    return bytes;
}

// The text of a string value whose bytes are UTF-16 with exactly one terminator at the end.
std::optional<std::u16string> stringOfData(const std::vector<BYTE>& data)
{
    if (data.size() < 2 || data.size() % 2)
        return std::nullopt;
    std::u16string text;
    // Stops before the last unit, which must be the terminator. An earlier zero unit gives no
    // text, so valueLine falls back to hex and keeps the bytes.
    for (size_t i = 0; i + 2 < data.size(); i += 2) {
        char16_t c = char16_t(data[i] | (data[i + 1] << 8));
        if (c == 0)
            return std::nullopt;
        text += c;
    }
    if (data[data.size() - 2] || data[data.size() - 1])
        return std::nullopt;
    return text;
}

// Fills in from the last digit: 0x409 with 8 digits gives 00000409.
std::string hexOf(uint64_t value, int digits)
{
    static const char hex[] = "0123456789abcdef";
    std::string out(size_t(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        out[size_t(i)] = hex[value & 0xF];
    return out;
}

// Starts at the last byte, the highest: 09 04 00 00 gives 0x409. Callers pass 4 or 8 bytes, which
// fit the result.
uint64_t littleEndian(const std::vector<BYTE>& data)
{
    uint64_t value = 0;
    for (size_t i = data.size(); i-- > 0;)
        value = (value << 8) | data[i];
    return value;
}

std::vector<BYTE> littleEndianBytes(uint64_t value, size_t size)
{
    std::vector<BYTE> bytes(size);
    for (size_t i = 0; i < size; ++i, value >>= 8)
        bytes[i] = BYTE(value & 0xFF);
    return bytes;
}

// Reads pairs of digits parted by commas, as in "01,ff". A trailing comma or a lone digit fails;
// empty text gives no bytes, so a value of size 0 reads back.
std::optional<std::vector<BYTE>> hexBytes(std::string_view text)
{
    std::vector<BYTE> bytes;
    while (!text.empty()) {
        auto byte = hexNumber<BYTE>(text.substr(0, 2));
        if (text.size() < 2 || !byte)
            return std::nullopt;
        bytes.push_back(*byte);
        text.remove_prefix(2);
        if (!text.empty() && text.front() == ',' && text.size() > 1)
            text.remove_prefix(1);
        else if (!text.empty())
            return std::nullopt;
    }
    return bytes;
}

// Text counts as valid when it comes back from UTF-16 byte for byte. Otherwise writing it again
// would change it, so parse keeps the raw line.
bool isValidUtf8(std::string_view text)
{
    if (std::all_of(text.begin(), text.end(), [](char c) { return uint8_t(c) < 0x80; }))
        return true;
    return utf16ToUtf8(utf8ToUtf16(text)) == text;
}

// A separator must follow the folder's name, so "Software\App" is under "Software" but "SoftwareX"
// is not. The folder itself does not count.
bool isUnder(std::u16string_view path, std::u16string_view folder)
{
    return path.size() > folder.size() && path[folder.size()] == u'\\'
        && equalsIgnoringCase(path.substr(0, folder.size()), folder);
}

} // namespace

// Joins the non-empty names with one separator: "\Software\\App\" becomes "Software\App".
// Separators alone give an empty path, the hive's root.
std::u16string RegistryHive::normalPath(std::u16string_view path)
{
    std::u16string out;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = std::min(path.find(u'\\', start), path.size());
        if (end > start) {
            if (!out.empty())
                out += u'\\';
            out += path.substr(start, end - start);
        }
        start = end + 1;
    }
    return out;
}

// Paths go into their "[...]" line without escapes, so a line break inside one would split that
// line.
bool RegistryHive::isValidPath(std::u16string_view path)
{
    return std::none_of(path.begin(), path.end(), [](char16_t c) { return c < 0x20 || c == 0x7F; });
}

RegistryHive RegistryHive::parse(std::string_view text)
{
    RegistryHive hive;
    // About one key a "[" line: the index grows once.
    size_t keyLines = 0;
    for (size_t at = text.find("\n["); at != std::string_view::npos; at = text.find("\n[", at + 2))
        ++keyLines;
    hive.keys_.reserve(keyLines + 1);
    hive.index_.reserve(keyLines + 1);
    Key* current = nullptr;
    while (!text.empty()) {
        size_t end = std::min(text.find('\n'), text.size());
        const std::string_view raw = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        std::string_view line = raw;
        // Only line loses its carriage return; raw keeps it, so an unread line is written back
        // with the bytes it had.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == ';')
            continue;
        if (!isValidUtf8(line)) {
            (current ? current->unreadLines : hive.unreadPreamble_).emplace_back(raw);
            continue;
        }
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            auto path = normalPath(utf8ToUtf16(line.substr(1, line.size() - 2)));
            // A path that appears again continues its earlier key. After createKey the key is
            // looked up anew, because growing keys_ can move its elements.
            current = hive.findKey(path);
            if (!current && !path.empty()) {
                hive.createKey(path);
                current = hive.findKey(path);
            }
            continue;
        }
        std::u16string name;
        RegistryValue value;
        if (current && readValueLine(line, name, value)) {
            current->values.emplace_back(std::move(name), std::move(value));
            continue;
        }
        (current ? current->unreadLines : hive.unreadPreamble_).emplace_back(raw);
    }
    // Done after the last line, because one key's values may come from several sections with the
    // same path.
    for (auto& key : hive.keys_)
        dropRepeatedValues(key);
    return hive;
}

// The first of two values of one name holds, as the first line of a key does.
void RegistryHive::dropRepeatedValues(Key& key)
{
    if (key.values.size() < 2)
        return;
    // A key holds a handful of values: comparing each with those before it is cheapest.
    if (key.values.size() <= 16) {
        // Moves the values that stay to the front, in order: of the names A, a, B the second is
        // skipped and B moves to place 1, leaving two.
        size_t kept = 0;
        for (size_t i = 0; i < key.values.size(); ++i) {
            bool repeated = false;
            for (size_t k = 0; k < kept && !repeated; ++k)
                repeated = equalsIgnoringCase(key.values[k].first, key.values[i].first);
            if (repeated)
                continue;
            if (kept != i)
                key.values[kept] = std::move(key.values[i]);
            ++kept;
        }
        key.values.resize(kept);
        return;
    }
    std::unordered_set<std::u16string> seen;
    size_t kept = 0;
    for (size_t i = 0; i < key.values.size(); ++i) {
        if (!seen.insert(foldedCopy(key.values[i].first)).second)
            continue;
        if (kept != i)
            key.values[kept] = std::move(key.values[i]);
        ++kept;
    }
    key.values.resize(kept);
}

// name may be set even when the result is false, so the outputs count only on true.
bool RegistryHive::readValueLine(std::string_view line, std::u16string& name, RegistryValue& value)
{
    auto quotedName = readQuoted(line);
    if (!quotedName || line.empty() || line.front() != '=')
        return false;
    line.remove_prefix(1);
    // The first colon ends the kind; later ones belong to the data, such as those inside a quoted
    // text.
    size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return false;
    std::string_view kind = line.substr(0, colon), data = line.substr(colon + 1);
    name = *quotedName;
    if (kind == "sz" || kind == "expand_sz") {
        auto text = readQuoted(data);
        if (!text || !data.empty())
            return false;
        value = {kind == "sz" ? REG_SZ : REG_EXPAND_SZ, stringBytes(*text)};
        return true;
    }
    if (kind == "dword" || kind == "qword") {
        size_t digits = kind == "dword" ? 8 : 16;
        // The exact length is needed because hexNumber takes any. Two digits make a byte, so 8
        // digits give 4 bytes.
        auto number = hexNumber<uint64_t>(data);
        if (data.size() != digits || !number)
            return false;
        value = {kind == "dword" ? REG_DWORD : REG_QWORD, littleEndianBytes(*number, digits / 2)};
        return true;
    }
    if (kind.substr(0, 4) != "hex(" || kind.back() != ')')
        return false;
    // "hex(3)" has 6 characters, so this takes 6 - 5 = 1 from place 4: "3". The end check below
    // refuses "3x", where from_chars stops early without an error.
    std::string_view typeText = kind.substr(4, kind.size() - 5);
    DWORD type = 0;
    auto [end, error] = std::from_chars(typeText.data(), typeText.data() + typeText.size(), type);
    auto bytes = hexBytes(data);
    if (error != std::errc() || end != typeText.data() + typeText.size() || !bytes)
        return false;
    value = {type, std::move(*bytes)};
    return true;
}

// The readable forms are used only when they keep the bytes. A REG_DWORD of 3 bytes goes out as
// hex(4):01,02,03, and a string without its terminator as hex too.
std::string RegistryHive::valueLine(const std::u16string& name, const RegistryValue& value)
{
    std::string line = escaped(name) + "=";
    auto text = stringOfData(value.data);
    if ((value.type == REG_SZ || value.type == REG_EXPAND_SZ) && text)
        return line + (value.type == REG_SZ ? "sz:" : "expand_sz:") + escaped(*text);
    if (value.type == REG_DWORD && value.data.size() == 4)
        return line + "dword:" + hexOf(littleEndian(value.data), 8);
    if (value.type == REG_QWORD && value.data.size() == 8)
        return line + "qword:" + hexOf(littleEndian(value.data), 16);
    line += "hex(" + std::to_string(value.type) + "):";
    for (size_t i = 0; i < value.data.size(); ++i)
        line += (i ? "," : "") + hexOf(value.data[i], 2);
    return line;
}

// Lines that belong to no key must come before the first one, or parse would give them to a key.
std::string RegistryHive::serialize() const
{
    std::string out = std::string(kHeader) + "\n";
    for (const auto& line : unreadPreamble_)
        out += line + "\n";
    for (const auto& key : keys_) {
        out += "[" + utf16ToUtf8(key.path) + "]\n";
        for (const auto& [name, value] : key.values)
            out += valueLine(name, value) + "\n";
        for (const auto& line : key.unreadLines)
            out += line + "\n";
    }
    return out;
}

size_t RegistryHive::FoldedHash::operator()(std::u16string_view path) const
{
    // FNV-1a over the folded units.
    uint64_t hash = 14695981039346656037ull;
    for (char16_t c : path) {
        hash ^= foldCase(c);
        hash *= 1099511628211ull;
    }
    return size_t(hash);
}

bool RegistryHive::FoldedEqual::operator()(std::u16string_view a, std::u16string_view b) const
{
    return equalsIgnoringCase(a, b);
}

// The pointer leads into keys_ and holds only until a key is added or removed.
RegistryHive::Key* RegistryHive::findKey(std::u16string_view path)
{
    auto found = index_.find(path);
    return found == index_.end() ? nullptr : &keys_[found->second];
}

// Needed after an erase, which shifts the later keys and leaves their stored places wrong.
void RegistryHive::reindex()
{
    index_.clear();
    for (size_t i = 0; i < keys_.size(); ++i)
        index_.emplace(keys_[i].path, i);
}

const RegistryHive::Key* RegistryHive::findKey(std::u16string_view path) const
{
    return const_cast<RegistryHive*>(this)->findKey(path);
}

bool RegistryHive::hasKey(std::u16string_view path) const
{
    auto normal = normalPath(path);
    // The empty path, the root, counts as existing though keys_ has no entry for it; setValue
    // refuses it.
    return normal.empty() || findKey(normal);
}

bool RegistryHive::createKey(std::u16string_view path)
{
    const auto normal = normalPath(path);
    if (normal.empty() || findKey(normal))
        return false;
    // The longest key above it that exists, then every missing one below it, outermost first.
    const std::u16string_view whole(normal);
    size_t existing = 0; // length of the existing key above; 0 for none
    for (size_t end = whole.rfind(u'\\'); end != std::u16string_view::npos && end > 0;
         end = whole.rfind(u'\\', end - 1)) {
        if (findKey(whole.substr(0, end))) {
            existing = end;
            break;
        }
    }
    // With "A" present and "A\B\C" wanted, existing is 1. The next separator, at 3, gives "A\B";
    // then npos gives the whole path and ends the loop.
    for (size_t end = existing; end != std::u16string_view::npos;) {
        end = whole.find(u'\\', end + 1);
        const auto prefix = whole.substr(0, end);
        keys_.push_back(Key{std::u16string(prefix), {}, {}});
        index_.emplace(std::u16string(prefix), keys_.size() - 1);
    }
    return true;
}

bool RegistryHive::removeKey(std::u16string_view path)
{
    auto normal = normalPath(path);
    if (normal.empty() || !findKey(normal))
        return false;
    // Goes over the whole vector, since keys under this one need not stand next to it.
    std::erase_if(keys_,
        [&](const Key& key) { return equalsIgnoringCase(key.path, normal) || isUnder(key.path, normal); });
    reindex();
    return true;
}

// The pointer leads into the hive and holds only until the hive changes.
const RegistryValue* RegistryHive::value(std::u16string_view path, std::u16string_view name) const
{
    const Key* key = findKey(normalPath(path));
    if (!key)
        return nullptr;
    for (const auto& [valueName, value] : key->values)
        if (equalsIgnoringCase(valueName, name))
            return &value;
    return nullptr;
}

bool RegistryHive::setValue(std::u16string_view path, std::u16string_view name, RegistryValue value)
{
    auto normal = normalPath(path);
    if (normal.empty())
        return false;
    Key* key = findKey(normal);
    if (!key)
        return false;
    // A value already there is replaced in its place and keeps the first spelling of its name.
    for (auto& [valueName, stored] : key->values) {
        if (equalsIgnoringCase(valueName, name)) {
            stored = std::move(value);
            return true;
        }
    }
    key->values.emplace_back(std::u16string(name), std::move(value));
    return true;
}

bool RegistryHive::removeValue(std::u16string_view path, std::u16string_view name)
{
    Key* key = findKey(normalPath(path));
    if (!key)
        return false;
    return std::erase_if(key->values, [&](const auto& entry) {
        return equalsIgnoringCase(entry.first, name);
    }) > 0;
}
