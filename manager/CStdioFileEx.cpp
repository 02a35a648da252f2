/*
 * Reads and writes text line by line over a C stdio stream, converting between QString and either
 * UTF-16 little-endian or the bytes of a chosen code page. Open settles the encoding, by flag or
 * by probing for a mark, and the read and write calls then follow it. A byte order mark is handled
 * lazily, by the first read or write at offset 0, so the code page must be set before that call.
 * Failed writes and seeks throw CFileException, while a failed Open or the end of the file returns
 * false.
 */
#include "manager/CStdioFileEx.h"

#include "platform/base/TextCodec.h"

#include <QFile>
#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

constexpr unsigned char kUtf16Mark[] = {0xFF, 0xFE};
constexpr unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};

const char* StreamMode(UINT flags)
{
    const bool write = flags & (CStdioFileEx::modeWrite | CStdioFileEx::modeReadWrite);
    if (!write)
        return "rb";
    // Without modeCreate the file must already exist, and its contents are kept; the "w" modes
    // below empty it.
    if (!(flags & CStdioFileEx::modeCreate))
        return "r+b";
    return flags & CStdioFileEx::modeReadWrite ? "w+b" : "wb";
}

} // namespace

CStdioFileEx::~CStdioFileEx()
{
    Close();
}

void CStdioFileEx::SetFilePath(const QString& path)
{
    if (path.isNull())
        throw std::invalid_argument("CStdioFileEx::SetFilePath: no path");
    m_strFileName = path;
}

bool CStdioFileEx::Open(const QString& path, UINT flags)
{
    Close();
    m_bIsUnicodeText = flags & modeWriteUnicode;
    // The stream is binary even for text, so offsets are true byte counts; ReadString strips the
    // carriage return itself.
    m_nFlags = (flags & ~UINT(typeText)) | typeBinary;
    SetFilePath(path);
    const QByteArray native = QFile::encodeName(path);
    // "r+b" keeps existing contents but fails when there is no file; the stream then stays null
    // and the next open creates it.
    if ((m_nFlags & modeCreate) && (m_nFlags & modeNoTruncate))
        m_pStream = std::fopen(native.constData(), "r+b");
    if (!m_pStream)
        m_pStream = std::fopen(native.constData(), StreamMode(m_nFlags));
    if (!m_pStream)
        return false;
    // The probe overrides the caller's flag with what the file holds, then rewinds so that the
    // first ReadString still meets the mark.
    if (!(m_nFlags & (modeCreate | modeWrite))) {
        unsigned char mark[2] = {};
        m_bIsUnicodeText
            = std::fread(mark, 1, 2, m_pStream) == 2 && mark[0] == kUtf16Mark[0] && mark[1] == kUtf16Mark[1];
        std::fseek(m_pStream, 0, SEEK_SET);
    }
    m_bAtStart = true;
    return true;
}

void CStdioFileEx::Close()
{
    if (m_pStream)
        std::fclose(m_pStream);
    m_pStream = nullptr;
}

uint64_t CStdioFileEx::GetPosition() const
{
    return m_pStream ? uint64_t(ftello(m_pStream)) : 0;
}

bool CStdioFileEx::AtFileStart() const
{
    return !m_pStream || ftello(m_pStream) == 0;
}

uint32_t CStdioFileEx::CodePage() const
{
    return m_nFileCodePage == -1 ? CP_ACP : uint32_t(m_nFileCodePage);
}

void CStdioFileEx::SkipByteOrderMark()
{
    // Only a real mark is skipped: a UTF-8 list written without one keeps its first letters.
    const unsigned char* mark = m_bIsUnicodeText ? kUtf16Mark : kUtf8Mark;
    const size_t size = m_bIsUnicodeText ? sizeof kUtf16Mark : sizeof kUtf8Mark;
    if (!m_bIsUnicodeText && CodePage() != CP_UTF8)
        return;
    unsigned char head[3] = {};
    if (std::fread(head, 1, size, m_pStream) == size && std::equal(head, head + size, mark))
        return;
    // Rewinding gives back the bytes just read, and also clears the end-of-file state a file
    // shorter than the mark leaves.
    std::fseek(m_pStream, 0, SEEK_SET);
}

QString CStdioFileEx::ReadWideLine(bool* any)
{
    std::u16string line;
    unsigned char unit[2];
    while (std::fread(unit, 1, 2, m_pStream) == 2) {
        *any = true;
        // Low byte first: 0x41 0x00 gives U+0041. A lone last byte is dropped.
        const char16_t c = char16_t(unit[0] | unit[1] << 8);
        if (c == u'\n')
            break;
        line += c;
    }
    return QString::fromStdU16String(line);
}

QString CStdioFileEx::ReadNarrowLine(bool* any)
{
    std::string bytes;
    for (int c; (c = std::getc(m_pStream)) != EOF;) {
        *any = true;
        if (c == '\n')
            break;
        bytes += char(c);
    }
    // Decoding waits for the whole line so that no multi-byte character is split.
    const QString line = QString::fromStdU16String(multiByteToWide(bytes, CodePage()));
    return CodePage() == CP_UTF8 ? line : line.normalized(QString::NormalizationForm_C);
}

bool CStdioFileEx::ReadString(QString& line)
{
    line.clear();
    if (!m_pStream)
        return false;
    if (m_bAtStart && AtFileStart())
        SkipByteOrderMark();
    bool any = false;
    line = m_bIsUnicodeText ? ReadWideLine(&any) : ReadNarrowLine(&any);
    // An empty line still consumed its line feed and returns true; only a read that got nothing
    // ends the loop.
    if (!any)
        return false;
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    m_bAtStart = false;
    return true;
}

void CStdioFileEx::WriteBytes(const void* data, size_t size)
{
    if (size == 0)
        return;
    // Flushing each write makes a disk error surface here instead of at Close.
    if (!m_pStream || std::fwrite(data, 1, size, m_pStream) != size || std::fflush(m_pStream) != 0)
        throw CFileException(CFileException::genericException, m_strFileName);
}

void CStdioFileEx::WriteString(const QString& text)
{
    // Taken from the open flags because Open's probe may have changed m_bIsUnicodeText.
    const bool unicode = m_nFlags & modeWriteUnicode;
    if (m_bWriteBOM && AtFileStart()) {
        if (unicode)
            WriteBytes(kUtf16Mark, sizeof kUtf16Mark);
        else if (CodePage() == CP_UTF8)
            WriteBytes(kUtf8Mark, sizeof kUtf8Mark);
    }
    if (unicode) {
        std::string bytes;
        bytes.reserve(size_t(text.size()) * 2);
        for (const QChar c : text) {
            bytes += char(c.unicode() & 0xFF);
            bytes += char(c.unicode() >> 8);
        }
        WriteBytes(bytes.data(), bytes.size());
        return;
    }
    // Composed where the code page has the composed letter; the filler for what it lacks.
    const QString composed = CodePage() == CP_UTF8 ? text : text.normalized(QString::NormalizationForm_C);
    const std::string bytes = wideToMultiByte(composed.toStdU16String(), CodePage(), m_cFillerChar);
    WriteBytes(bytes.data(), bytes.size());
}

uint64_t CStdioFileEx::Seek(int64_t offset, SeekPosition from)
{
    // After a seek to 0 the next ReadString skips the mark again; elsewhere AtFileStart prevents
    // it.
    m_bAtStart = true;
    if (!m_pStream || fseeko(m_pStream, off_t(offset), int(from)) != 0)
        throw CFileException(CFileException::genericException, m_strFileName);
    return GetPosition();
}
