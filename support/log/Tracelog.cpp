#include "support/log/Tracelog.h"

#include "platform/settings/WindowsPath.h"

#include <climits>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr char kByteOrderMark[] = "\xFF\xFE";

// The text from the line's first blank on, read as a decimal number the way atoi reads it
// (saturating instead of overflowing); 0 for a line without a blank or without digits.
int32_t valueOfLine(const std::string& line)
{
    size_t blank = line.find(' ');
    if (blank == std::string::npos)
        return 0;
    size_t at = blank;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    bool negative = at < line.size() && line[at] == '-';
    if (at < line.size() && (line[at] == '-' || line[at] == '+'))
        ++at;
    int64_t value = 0;
    for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at)
        value = std::min<int64_t>(value * 10 + (line[at] - '0'), int64_t(INT_MAX) + 1);
    value = negative ? -value : std::min<int64_t>(value, INT_MAX);
    return int32_t(value);
}

std::string bytesOf(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t c : text) {
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    return bytes;
}

std::u16string_view textOf(const char16_t* text)
{
    return text ? std::u16string_view(text) : std::u16string_view();
}

} // namespace

Tracelog::Tracelog(const char16_t* logPath)
    : m_logPath(textOf(logPath))
{
    readSettings();
}

Tracelog::~Tracelog() = default;

void Tracelog::readSettings()
{
    std::ifstream settings(nativePath(u".\\LOG.ini"));
    if (!settings)
        return;
    std::string line;
    if (std::getline(settings, line)) {
        m_categoryMask = uint32_t(valueOfLine(line));
        if (std::getline(settings, line))
            m_levelThreshold = valueOfLine(line);
    }
    startLogFile();
}

// A log that already starts with the mark keeps its entries (writers may share a file);
// anything else is started anew, so the mark is always first.
void Tracelog::startLogFile()
{
    const auto path = nativePath(m_logPath);
    std::string head(2, '\0');
    std::ifstream existing(path, std::ios::binary);
    bool marked = existing && existing.read(head.data(), 2) && head == kByteOrderMark;
    existing.close();
    if (marked)
        return;
    clear();
    open(path, std::ios::binary | std::ios::trunc);
    write(kByteOrderMark, 2);
    close();
}

bool Tracelog::passes(int category, int level) const
{
    return m_levelThreshold != 0 && (uint32_t(category) & m_categoryMask) != 0 && level >= m_levelThreshold;
}

void Tracelog::AppendLog(const char16_t* text)
{
    if (m_levelThreshold == 0)
        return;
    writeEntry(textOf(text));
}

void Tracelog::AppendLog(int category, int level, const char16_t* text)
{
    if (!passes(category, level))
        return;
    writeEntry(textOf(text));
}

void Tracelog::AppendLog(
    int category, int level, const char16_t* first, const char16_t* second, const char16_t* third)
{
    if (!passes(category, level))
        return;
    std::u16string text(textOf(first));
    text += u"::";
    text += textOf(second);
    text += u"::";
    text += textOf(third);
    writeEntry(text);
}

// Each entry opens, appends and closes, so writers of one file interleave whole entries.
void Tracelog::writeEntry(std::u16string_view text)
{
    const auto path = nativePath(m_logPath);
    std::error_code error;
    const bool fresh = std::filesystem::file_size(path, error) == 0 || error;
    std::string bytes = fresh ? std::string(kByteOrderMark, 2) : std::string();
    bytes += bytesOf(text);
    bytes += bytesOf(u"\n\r");
    clear();
    open(path, std::ios::binary | std::ios::app);
    write(bytes.data(), std::streamsize(bytes.size()));
    close();
}
