#pragma once
// A text file read and written line by line, in UTF-16 little-endian or in 8-bit text of one
// code page (UTF-8 wherever the program uses it), over a C stream that never translates line
// ends.
//
// - Open: a file opened for reading is UTF-16 when it starts with FF FE, else 8-bit text in
//   m_nFileCodePage; a file opened with modeWriteUnicode is UTF-16.
// - ReadString: the next line without its LF and one CR before it; false (line emptied) at the
//   end. The first read at the start of the file skips the byte-order mark (FF FE, or EF BB BF
//   for UTF-8) when there is one. A line may be of any length.
// - WriteString: the text as it is (callers write their own "\r\n"); the first write at the
//   start of the file puts the byte-order mark there (UTF-16, or UTF-8 for code page 65001)
//   when m_bWriteBOM is set. A code page that lacks a character gets m_cFillerChar in its
//   place. A refused write raises CFileException.
// - Seek: back to a start, the next read looks for the byte-order mark again.

#include "canvas/media/CFileException.h"
#include "platform/base/WinTypes.h"

#include <QString>
#include <cstdint>
#include <cstdio>

class CStdioFileEx {
public:
    // The file flags of the callers, and this class's own UTF-16 flag.
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        modeWriteUnicode = 0x200000,
    };
    enum SeekPosition { begin = SEEK_SET, current = SEEK_CUR, end = SEEK_END };

    CStdioFileEx() = default;
    ~CStdioFileEx();
    CStdioFileEx(const CStdioFileEx&) = delete;
    CStdioFileEx& operator=(const CStdioFileEx&) = delete;

    // A null path raises std::invalid_argument.
    void SetFilePath(const QString& path);
    QString GetFilePath() const { return m_strFileName; }
    // False when the file could not be opened.
    bool Open(const QString& path, UINT flags);
    bool ReadString(QString& line);
    void WriteString(const QString& text);
    uint64_t Seek(int64_t offset, SeekPosition from);
    uint64_t GetPosition() const;
    void Close();
    bool IsUnicode() const { return m_bIsUnicodeText; }

    // 65001 (UTF-8) unless set before Open; -1 is the system's ANSI code page.
    int m_nFileCodePage = 65001;
    char m_cFillerChar = '#';
    bool m_bWriteBOM = true;

private:
    bool AtFileStart() const;
    void SkipByteOrderMark();
    QString ReadWideLine(bool* any);
    QString ReadNarrowLine(bool* any);
    void WriteBytes(const void* data, size_t size);
    uint32_t CodePage() const;

    std::FILE* m_pStream = nullptr;
    QString m_strFileName;
    bool m_bIsUnicodeText = false;
    UINT m_nFlags = 0;
    bool m_bAtStart = true;
};
