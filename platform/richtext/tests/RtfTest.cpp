/*
 * Exercises the RTF reader and writer against literal documents, looking only at text, character
 * formats and paragraph formats. Reading tests pass RTF through read, then compare textOf,
 * charFormatAt or paraFormatOf with expected values, mostly in twips, which are twentieths of a
 * point. Malformed input goes to ReadRtf directly, since there a missing document is the expected
 * result. Round-trip tests chain ReadRtf, WriteRtf and ReadRtf again and compare both documents,
 * or both written texts. Tests share no mutable state, so they can run in any order.
 */
#include "platform/richtext/Rtf.h"

#include "platform/richtext/RichTextFormats.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace richtext;

namespace {

// The text of a document with \r between paragraphs, as the control reports it.
QString textOf(const QTextDocument& document)
{
    QStringList paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        paragraphs.append(block.text());
    // The separator stands only between paragraphs, so an empty last paragraph shows as a trailing
    // \r: "one" followed by an empty paragraph gives "one\r".
    return CallerTextOf(paragraphs.join(QChar::ParagraphSeparator));
}

// Takes the zero-based position of a character. QTextCursor reports the format of the character
// before the cursor, so the cursor goes one place further: the format of character 0 is read at
// position 1. The document must therefore hold a character at that position. The const_cast is
// needed because a cursor takes a non-const document, but nothing is changed through it.
QTextCharFormat formatAt(const QTextDocument& document, int position)
{
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

CHARFORMAT charFormatAt(const QTextDocument& document, int position)
{
    CHARFORMAT cf;
    FillCharFormat(formatAt(document, position), cf);
    return cf;
}

PARAFORMAT paraFormatOf(const QTextDocument& document, int paragraph)
{
    PARAFORMAT pf;
    FillParaFormat(document.findBlockByNumber(paragraph).blockFormat(), pf);
    return pf;
}

QString faceOf(const CHARFORMAT& cf)
{
    return QString::fromUtf16(cf.szFaceName);
}

// Reads RTF that is expected to be valid. On failure the EXPECT records the reader's reason and
// the input but does not stop the test, and null is returned, so callers assert on the pointer
// before using it.
std::unique_ptr<QTextDocument> read(const QByteArray& rtf)
{
    RtfResult result = ReadRtf(rtf);
    EXPECT_TRUE(result.document) << result.error.toStdString() << " reading " << rtf.toStdString();
    return std::move(result.document);
}

} // namespace

// The expected text ends at its first NUL, while the text read is compared at full length, so a
// stray control character in the result makes the case fail.
struct TextCase {
    const char* rtf;
    const char16_t* text;
};

class RtfTextTest : public testing::TestWithParam<TextCase> { };

TEST_P(RtfTextTest, ReadsTheText)
{
    const auto document = read(GetParam().rtf);
    ASSERT_TRUE(document);
    EXPECT_EQ(textOf(*document), QString::fromUtf16(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Cases, RtfTextTest,
    testing::Values(TextCase{R"({\rtf1 Hello})", u"Hello"}, TextCase{R"({\rtf1 one\par two})", u"one\rtwo"},
        // a final \par ends the last paragraph instead of opening one more
        TextCase{R"({\rtf1 one\par two\par})", u"one\rtwo"}, TextCase{R"({\rtf1 one\par\par})", u"one\r"},
        TextCase{R"({\rtf1 a\{b\}c\\d})", u"a{b}c\\d"},
        TextCase{R"({\rtf1\ansi\ansicpg1252 caf\'e9})", u"caf\u00e9"},
        TextCase{R"({\rtf1\uc1 x\u8364?y})", u"x\u20acy"},
        TextCase{R"({\rtf1\uc2 \u-3913\'3f\'3fz})", u"\uf0b7z"}, // negative \u, two fallback bytes
        TextCase{R"({\rtf1\uc0 \u20320\u22909!})", u"\u4f60\u597d!"},
        TextCase{R"({\rtf1 a\tab b\line c})", u"a\tb\vc"},
        TextCase{R"({\rtf1 \emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote\~})",
            u"\u2014\u2013\u2022\u2018\u2019\u201c\u201d\u00a0"},
        // destinations without text, known or marked ignorable, are skipped
        TextCase{
            R"({\rtf1{\fonttbl{\f0\fswiss Arial;}}{\colortbl;\red1\green2\blue3;}{\info{\title T}}A})", u"A"},
        TextCase{R"({\rtf1{\*\unknowndest secret {nested}}B{\*\generator Riched20;}})", u"B"},
        TextCase{R"({\rtf1{\pict\pngblip 89504e47}C})", u"C"},
        TextCase{R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt shown}}})", u"shown"},
        TextCase{R"({\rtf1 \bin3 {}}D})", u"D"}, // binary data may hold braces
        TextCase{R"({\rtf1 \unknownword E\unknownword2 F})", u"EF"},
        TextCase{R"({\rtf1 G\'0d\'00H})", u"GH"}, // control characters are never text
        TextCase{"{\\rtf1 line\r\nbreaks\r\n}", u"linebreaks"},
        TextCase{R"({\rtf1 I} trailing text is not read)", u"I"},
        TextCase{R"({\rtf1 \u-10179?\u-8704?})", u"\U0001F600"},
        TextCase{R"({\rtf1 \u-10179?x})", u"\ufffdx"}, // a lone surrogate
        TextCase{R"({\rtf1 \u8233?\u-544?})", u""})); // paragraph and frame marks are not text

TEST(RtfReadTest, CharacterFormats)
{
    const auto document
        = read(R"({\rtf1\ansi\deff0{\fonttbl{\f0\fnil Arial;}{\f1\froman\fcharset0 Times New Roman;}}
{\colortbl ;\red255\green0\blue0;\red0\green128\blue0;}
\f0\fs20 a\b b\b0\i c\i0\ul d\ulnone\strike e\strike0\f1\fs31 f\f0\fs20\cf1 g\cf2 h\cf0 i{\b j}k\plain l})");
    ASSERT_TRUE(document);
    ASSERT_EQ(textOf(*document), "abcdefghijkl");

    struct Expect {
        int at;
        DWORD effects;
        const char16_t* face;
        LONG height;
        COLORREF color;
    };
    const Expect cases[] = {
        {0, CFE_AUTOCOLOR, u"Arial", 200, 0}, {1, CFE_BOLD | CFE_AUTOCOLOR, u"Arial", 200, 0},
        {2, CFE_ITALIC | CFE_AUTOCOLOR, u"Arial", 200, 0},
        {3, CFE_UNDERLINE | CFE_AUTOCOLOR, u"Arial", 200, 0},
        {4, CFE_STRIKEOUT | CFE_AUTOCOLOR, u"Arial", 200, 0}, {5, CFE_AUTOCOLOR, u"Times New Roman", 310, 0},
        {6, 0, u"Arial", 200, RGB(255, 0, 0)}, {7, 0, u"Arial", 200, RGB(0, 128, 0)},
        {8, CFE_AUTOCOLOR, u"Arial", 200, 0},
        {9, CFE_BOLD | CFE_AUTOCOLOR, u"Arial", 200, 0}, // a group keeps its state to itself
        {10, CFE_AUTOCOLOR, u"Arial", 200, 0},
        {11, CFE_AUTOCOLOR, u"Arial", 240, 0}, // \plain: the default font at 12 points
    };
    // The position is added to each message because all rows share the same four checks and a
    // failure would otherwise not tell which row it came from.
    for (const Expect& expect : cases) {
        const CHARFORMAT cf = charFormatAt(*document, expect.at);
        EXPECT_EQ(cf.dwEffects, expect.effects) << "at " << expect.at;
        EXPECT_EQ(faceOf(cf), QString::fromUtf16(expect.face)) << "at " << expect.at;
        EXPECT_EQ(cf.yHeight, expect.height) << "at " << expect.at;
        EXPECT_EQ(cf.crTextColor, expect.color) << "at " << expect.at;
    }
}

// RTF gives the left indent of the later lines in \li and the first line relative to it in \fi,
// while PARAFORMAT holds the first line's indent and the offset of the later lines from it. For
// the bullet, \li400 and \fi-200 give a start of 400 - 200 = 200 and an offset of 200. The last
// paragraph checks that \pard clears alignment, indents and numbering left by the earlier ones.
TEST(RtfReadTest, ParagraphFormats)
{
    const auto document = read(R"({\rtf1 \pard\qc centre\par
\pard\qr\li720\fi-360\ri100 right\par
\pard{\pntext\'B7\tab}{\*\pn\pnlvlblt\pnf1\pnindent0{\pntxtb\'B7}}\fi-200\li400 bullet\par
\pard plain})");
    ASSERT_TRUE(document);
    ASSERT_EQ(textOf(*document), "centre\rright\rbullet\rplain"); // the bullet's text is not content

    const PARAFORMAT centre = paraFormatOf(*document, 0);
    EXPECT_EQ(centre.wAlignment, PFA_CENTER);
    const PARAFORMAT right = paraFormatOf(*document, 1);
    EXPECT_EQ(right.wAlignment, PFA_RIGHT);
    EXPECT_EQ(right.dxStartIndent, 360); // \li + \fi
    EXPECT_EQ(right.dxOffset, 360); // -\fi
    EXPECT_EQ(right.dxRightIndent, 100);
    const PARAFORMAT bullet = paraFormatOf(*document, 2);
    EXPECT_EQ(bullet.wNumbering, PFN_BULLET);
    EXPECT_EQ(bullet.dxStartIndent, 200);
    EXPECT_EQ(bullet.dxOffset, 200);
    const PARAFORMAT plain = paraFormatOf(*document, 3);
    EXPECT_EQ(plain.wNumbering, 0);
    EXPECT_EQ(plain.wAlignment, PFA_LEFT);
    EXPECT_EQ(plain.dxStartIndent, 0);
}

// The same kind of escape decodes by the character set of the current font, not by \ansi. Under
// 204 (Cyrillic) the bytes C0 and C1 are two letters, U+0410 and U+0411; under 134 (simplified
// Chinese) C4 and E3 are the two halves of one character, U+4F60, so the reader has to join bytes
// from separate escapes.
TEST(RtfReadTest, FontCharacterSetDecodesEscapes)
{
    const auto document
        = read(R"({\rtf1\ansi{\fonttbl{\f0\fnil\fcharset204 Courier;}{\f1\fnil\fcharset134 SimSun;}}
\f0\'c0\'c1\f1\'c4\'e3})");
    ASSERT_TRUE(document);
    EXPECT_EQ(textOf(*document), QString::fromUtf16(u"\u0410\u0411\u4f60"));
    EXPECT_EQ(charFormatAt(*document, 0).bCharSet, 204);
}

struct BadCase {
    const char* name;
    QByteArray rtf;
};

class RtfMalformedTest : public testing::TestWithParam<BadCase> { };

TEST_P(RtfMalformedTest, FailsWithAReason)
{
    const RtfResult result = ReadRtf(GetParam().rtf);
    EXPECT_FALSE(result.document);
    EXPECT_FALSE(result.error.isEmpty());
}

// In "deep" the braces balance, so only the nesting depth can make it fail. "huge" is well formed
// too, but its wrapper adds eight bytes to kMaxRtfBytes of text and so takes it over the limit.
// The last argument turns each name into part of the test's name, so names must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RtfMalformedTest,
    testing::Values(BadCase{"empty", ""}, BadCase{"plain", "just text"}, BadCase{"notrtf", "{\\rtx1 x}"},
        BadCase{"unclosed", "{\\rtf1 text"}, BadCase{"unclosedinner", "{\\rtf1 {\\b text}"},
        BadCase{"endsinword", "{\\rtf1 \\"}, BadCase{"endsinescape", "{\\rtf1 \\'4"},
        BadCase{"badescape", "{\\rtf1 \\'zz}"}, BadCase{"longword", "{\\rtf1 \\" + QByteArray(40, 'a') + "}"},
        BadCase{"longnumber", "{\\rtf1 \\fs123456789012}"},
        BadCase{
            "deep", "{\\rtf1 " + QByteArray(kMaxRtfDepth + 1, '{') + QByteArray(kMaxRtfDepth + 1, '}') + "}"},
        BadCase{"huge", "{\\rtf1 " + QByteArray(kMaxRtfBytes, 'x') + "}"}),
    [](const auto& info) { return std::string(info.param.name); });

// Out-of-range numbers are clamped instead of failing the read. \fs0 becomes 10 twips, the
// smallest step of half a point; position 3 is the "s" of "small". The indents are clamped
// separately before they are added, so the start comes to 0 while the offset is the negated
// first-line limit.
TEST(RtfReadTest, BoundsValuesFromTheText)
{
    const auto document = read(R"({\rtf1\fs99999 big\fs0 small\li-99999999\fi99999999 x})");
    ASSERT_TRUE(document);
    EXPECT_EQ(charFormatAt(*document, 0).yHeight, kMaxHeightTwips);
    EXPECT_EQ(charFormatAt(*document, 3).yHeight, 10);
    const PARAFORMAT pf = paraFormatOf(*document, 0);
    EXPECT_EQ(pf.dxStartIndent, 0); // -22 inches + 22 inches
    EXPECT_EQ(pf.dxOffset, -kMaxIndentTwips);
}

TEST(RtfReadTest, DeepNestingWithinTheBoundReads)
{
    // The outer group counts as a level as well, so the text lies kMaxRtfDepth - 1 groups deep.
    const QByteArray rtf
        = "{\\rtf1 " + QByteArray(kMaxRtfDepth - 2, '{') + "deep" + QByteArray(kMaxRtfDepth - 2, '}') + "}";
    const auto document = read(rtf);
    ASSERT_TRUE(document);
    EXPECT_EQ(textOf(*document), "deep");
}

// Documents with every format the writer states, for the round trips.
const char* const kRoundTrips[] = {
    R"({\rtf1 Hello})",
    R"({\rtf1 })",
    R"({\rtf1 \par\par})",
    R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Times New Roman;}}{\colortbl ;\red10\green20\blue30;}
\f0\fs20 plain \b bold\b0  \i italic\i0  \ul under\ulnone  \strike struck\strike0  \f1\fs48 big \cf1 blue\cf0 \up4 up\up0 \protect p\par
\pard\qc\li720\fi-360\ri200\tx1440\tx2880 centred\tab tabbed\line soft\par
\pard\qr right\par
\pard{\*\pn\pnlvlblt}\li360 bullet one\par
\pard\qj just \u20320?\u-10179?\u-8704? {\\} braces\{ \}})",
    R"({\rtf1\pard{\*\pn\pnlvlblt}\fi-360 \par})", // an empty last paragraph keeps its format
    R"({\rtf1{\fonttbl{\f0 \'00\'01;}{\f1  \'09Spaced\'0a ;}}\f0 blank face \f1 cleaned face})",
    R"({\rtf1{\fonttbl{\f0 Odd\'3b Name;}} \f0\fs21 odd face, half points\par\pard\b\fs30\par})",
};

// Formats are compared through the difference functions, which return 0 when nothing differs, so
// the written RTF need not resemble the source. The written text goes into the messages because it
// is what shows where a format was lost.
TEST(RtfRoundTripTest, WrittenTextReadsBackToTheSameContentAndFormats)
{
    for (const char* rtf : kRoundTrips) {
        const auto original = read(rtf);
        ASSERT_TRUE(original);
        const QByteArray written = WriteRtf(*original);
        const auto back = read(written);
        ASSERT_TRUE(back) << written.toStdString();
        ASSERT_EQ(textOf(*back), textOf(*original)) << written.toStdString();
        // Must hold before the loops below, which use the original's counts to look up positions
        // and paragraphs in the second document.
        ASSERT_EQ(back->blockCount(), original->blockCount());
        // characterCount includes the mark that ends the last paragraph, which is left out here.
        // An empty document has a count of 1, so the loop does not run and only the paragraph
        // formats are compared.
        for (int i = 0; i < original->characterCount() - 1; ++i) {
            EXPECT_EQ(CharFormatDifferences(formatAt(*original, i), formatAt(*back, i)), 0u)
                << "character " << i << " of " << written.toStdString();
        }
        for (int i = 0; i < original->blockCount(); ++i) {
            EXPECT_EQ(ParaFormatDifferences(original->findBlockByNumber(i).blockFormat(),
                          back->findBlockByNumber(i).blockFormat()),
                0u)
                << "paragraph " << i << " of " << written.toStdString();
        }
    }
}

// Compares bytes, not formats: writing what was just read back must give the identical text, so
// repeated saving cannot make a document drift or grow.
TEST(RtfRoundTripTest, WritingIsStable)
{
    for (const char* rtf : kRoundTrips) {
        const auto original = read(rtf);
        ASSERT_TRUE(original);
        const QByteArray written = WriteRtf(*original);
        const auto back = read(written);
        ASSERT_TRUE(back);
        EXPECT_EQ(WriteRtf(*back), written);
    }
}

TEST(RtfWriteTest, OutputIsSevenBit)
{
    const auto document = read(R"({\rtf1 \u233?\u20320?\u-10179?\u-8704?})");
    ASSERT_TRUE(document);
    // The cast matters where char is signed: a byte such as 0xE9 would be negative there and pass
    // the comparison.
    for (const char c : WriteRtf(*document))
        EXPECT_LT(uint8_t(c), 0x80);
}

// With no characters in the paragraph, the format exists only as the block's character format, so
// it is set and read there and formatAt cannot be used. 30 points are 600 twips.
TEST(RtfWriteTest, EmptyParagraphKeepsItsTypingFormat)
{
    QTextDocument document;
    SetUpDocument(document);
    QTextCharFormat big;
    big.setFontFamilies({QStringLiteral("Courier")});
    big.setFontPointSize(30);
    QTextCursor(&document).setBlockCharFormat(big);
    const auto back = read(WriteRtf(document));
    ASSERT_TRUE(back);
    CHARFORMAT cf;
    FillCharFormat(back->begin().charFormat(), cf);
    EXPECT_EQ(faceOf(cf), "Courier");
    EXPECT_EQ(cf.yHeight, 600);
}
