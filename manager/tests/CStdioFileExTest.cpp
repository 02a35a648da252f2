// The text file class byte for byte: what lines it reads from each encoding and line end, and
// what bytes its writes leave in the file.
#include "manager/CStdioFileEx.h"

#include "manager/tests/ManagerFixture.h"

#include <vector>

namespace {

// Writes each code unit with its low byte first, so U+00E9 becomes E9 00. No mark is added;
// callers put FF FE in front where they want one.
std::string Utf16(std::u16string_view text)
{
    std::string bytes;
    for (const char16_t c : text) {
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    return bytes;
}

class CStdioFileExTest : public ManagerFixture {
protected:
    QString Path() const { return At("file.txt"); }
    // Puts the bytes into the file and reads them back line by line until ReadString returns
    // false. The default 65001 is the UTF-8 code page, and it is set before the file is opened.
    std::vector<QString> ReadAll(const std::string& bytes, int codePage = 65001)
    {
        WriteFile(Path(), bytes);
        CStdioFileEx file;
        file.m_nFileCodePage = codePage;
        EXPECT_TRUE(file.Open(Path(), CStdioFileEx::modeRead | CStdioFileEx::typeText));
        std::vector<QString> lines;
        QString line;
        while (file.ReadString(line))
            lines.push_back(line);
        // The last, failing call must clear the variable, so that a caller does not take the
        // previous line for a new one.
        EXPECT_TRUE(line.isEmpty()) << "emptied at the end";
        return lines;
    }
};

TEST_F(CStdioFileExTest, ReadsTheLinesOfEachEncodingAndLineEnd)
{
    // Long enough to exceed the reader's buffer, so the line has to be joined from several reads
    // without losing or doubling a character.
    const std::string longLine(5000, 'x');
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<QString> lines;
    };
    // A last line without a line end still counts, while an empty file gives no line at all. FE FF
    // is read as UTF-8, where each of the two invalid bytes becomes U+FFFD. Some literals are
    // split after a \x escape because the escape would otherwise swallow a following letter such
    // as "e" as another hex digit.
    const std::vector<Case> cases = {
        {"UTF-16 with its mark", "\xFF\xFE" + Utf16(u"Pen,F\u00e9e\r\n12,Ann\n"), {"Pen,F\u00e9e", "12,Ann"}},
        {"UTF-8 with its mark",
            "\xEF\xBB\xBF"
            "Pen,F\xC3\xA9"
            "e\r\n12,Ann",
            {"Pen,F\u00e9e", "12,Ann"}},
        {"UTF-8 without a mark keeps its first letters", "Pen\n12,Ann\r\n", {"Pen", "12,Ann"}},
        {"CR LF and LF alike, a lone CR stays", "a\r\nb\nc\rd\n", {"a", "b", "c\rd"}},
        {"an empty line in between", "a\n\nb\n", {"a", "", "b"}},
        {"a line longer than the buffer", longLine + "\nend", {QString::fromStdString(longLine), "end"}},
        {"UTF-16 line longer than the buffer", "\xFF\xFE" + Utf16(std::u16string(5000, u'y')),
            {QString(5000, QLatin1Char('y'))}},
        {"nothing", "", {}},
        {"FE FF is no UTF-16 mark here", "\xFE\xFFz\n", {QString::fromUtf8("\xEF\xBF\xBD\xEF\xBF\xBDz")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadAll(c.bytes), c.lines) << c.what;
}

TEST_F(CStdioFileExTest, ReadsEightBitTextOfAnotherCodePageWithoutLookingForAMark)
{
    // In code page 1252 the three bytes of the UTF-8 mark are ordinary letters, so they must
    // appear at the start of the line instead of being skipped.
    EXPECT_EQ(ReadAll("\xEF\xBB\xBF"
                      "caf\xE9\n",
                  1252),
        (std::vector<QString>{"\u00ef\u00bb\u00bfcaf\u00e9"}));
}

TEST_F(CStdioFileExTest, ASeekBackToTheStartSkipsTheMarkAgain)
{
    // Both elements must be std::string for the braced list to have one type. The two encodings
    // have marks of different length, two bytes and three.
    for (const std::string& bytes :
        {"\xFF\xFE" + Utf16(u"one\r\ntwo"), std::string("\xEF\xBB\xBFone\r\ntwo")}) {
        WriteFile(Path(), bytes);
        CStdioFileEx file;
        ASSERT_TRUE(file.Open(Path(), CStdioFileEx::modeRead | CStdioFileEx::typeText));
        QString line;
        ASSERT_TRUE(file.ReadString(line));
        ASSERT_TRUE(file.ReadString(line));
        EXPECT_EQ(line, "two");
        // Position 0 lies before the mark. If the next read did not skip it again, the line would
        // start with the mark's character and differ from "one".
        EXPECT_EQ(file.Seek(0, CStdioFileEx::begin), 0u);
        ASSERT_TRUE(file.ReadString(line));
        EXPECT_EQ(line, "one");
    }
}

TEST_F(CStdioFileExTest, WritesOneMarkAtTheStartAndTheTextAsItIs)
{
    // Two separate writes per case show that the mark is written once, at the start, and not
    // before each text.
    struct Case {
        const char* what;
        UINT flags;
        int codePage;
        std::u16string first;
        std::u16string second;
        std::string bytes;
    };
    const UINT create = CStdioFileEx::modeCreate | CStdioFileEx::modeWrite | CStdioFileEx::typeText;
    // The code page case gets no mark. "e" followed by U+0301 is first composed into the single
    // byte E9, and U+0100, which 1252 lacks, becomes "#". In all three cases CR LF stays CR LF
    // although the file is opened as text.
    const std::vector<Case> cases = {
        {"UTF-16", create | CStdioFileEx::modeWriteUnicode, 65001, u"Pen;F\u00e9e;\r\n", u"12;Ann;\r\n",
            "\xFF\xFE" + Utf16(u"Pen;F\u00e9e;\r\n") + Utf16(u"12;Ann;\r\n")},
        {"UTF-8", create, 65001, u"Pen;F\u00e9e;\r\n", u"12;Ann;\r\n",
            "\xEF\xBB\xBFPen;F\xC3\xA9"
            "e;\r\n12;Ann;\r\n"},
        {"a code page: composed, and the filler for a lacking letter", create, 1252, u"Pen;Fe\u0301e;\r\n",
            u"12;\u0100nn;\r\n",
            "Pen;F\xE9"
            "e;\r\n12;#nn;\r\n"},
    };
    // The inner block closes the file before its bytes are compared.
    for (const Case& c : cases) {
        {
            CStdioFileEx file;
            file.m_nFileCodePage = c.codePage;
            ASSERT_TRUE(file.Open(Path(), c.flags)) << c.what;
            file.WriteString(QString::fromStdU16String(c.first));
            file.WriteString(QString::fromStdU16String(c.second));
        }
        EXPECT_EQ(ReadFile(Path()), c.bytes) << c.what;
    }
}

TEST_F(CStdioFileExTest, WhatItWritesItReadsBack)
{
    const QString text = QString::fromUtf16(u"Pen,First\r\n7,\u00c5sa\r\n");
    // Once as UTF-8 and once as UTF-16. The reader is not told which; it has to find out from the
    // mark.
    for (const UINT unicode : {0u, UINT(CStdioFileEx::modeWriteUnicode)}) {
        {
            CStdioFileEx file;
            ASSERT_TRUE(file.Open(Path(), CStdioFileEx::modeCreate | CStdioFileEx::modeWrite | unicode));
            file.WriteString(text);
        }
        EXPECT_EQ(ReadAll(ReadFile(Path())),
            (std::vector<QString>{"Pen,First", QString::fromUtf16(u"7,\u00c5sa")}));
    }
}

// A failed open leaves the object usable: reading then just returns false, while writing throws.
// The same object is opened again further down.
TEST_F(CStdioFileExTest, AFileThatCannotBeOpenedOrWrittenSaysSo)
{
    CStdioFileEx file;
    EXPECT_FALSE(file.Open(At("missing/file.txt"), CStdioFileEx::modeRead));
    QString line = "kept";
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_THROW(file.WriteString("x"), CFileException);
    EXPECT_THROW(file.SetFilePath(QString()), std::invalid_argument);
    // On Linux each write to this device fails as if the disk were full; elsewhere the step is
    // skipped. The exception must come from WriteString itself, so the failure may not wait until
    // the file is closed.
    if (std::filesystem::exists("/dev/full")) {
        ASSERT_TRUE(file.Open("/dev/full", CStdioFileEx::modeWrite));
        EXPECT_THROW(file.WriteString("x"), CFileException);
    }
}

} // namespace
