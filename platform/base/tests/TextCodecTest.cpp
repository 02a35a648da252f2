#include "platform/base/TextCodec.h"

#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

TEST(TextCodec, Utf8AndUtf16RoundTrip)
{
    const std::u16string text = u"Tafel \u00e9\u4e2d \U0001F600";
    EXPECT_EQ(utf8ToUtf16(utf16ToUtf8(text)), text);
    EXPECT_EQ(utf16ToUtf8(u"\u00e9"), "\xC3\xA9");
}

TEST(TextCodec, BadInputBecomesReplacementCharacters)
{
    struct Case {
        std::string bytes;
        std::u16string expected;
    } cases[] = {
        {"a\xC3", u"a\uFFFD"}, // truncated sequence at the end
        {"\xC0\xAF", u"\uFFFD\uFFFD"}, // overlong form
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
        {"\xFFx", u"\uFFFDx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8ToUtf16(c.bytes), c.expected) << c.bytes;
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(TextCodec, EightBitCodePages)
{
    EXPECT_EQ(multiByteToWide("\xE9t\xE9", 1252), u"\u00e9t\u00e9");
    EXPECT_EQ(wideToMultiByte(u"\u00e9t\u00e9", 1252), "\xE9t\xE9");
    EXPECT_EQ(multiByteToWide("\xD6\xD0", 936), u"\u4e2d");
    EXPECT_EQ(wideToMultiByte(u"a\u4e2db", 1252), "a?b");
}

// Converters are kept between calls: each call still reads as a fresh conversion, after a cut
// sequence, after a code page that cannot be opened, and once more code pages were used than
// are kept.
TEST(TextCodec, EachConversionStartsAfresh)
{
    EXPECT_EQ(multiByteToWide("\xD6", 936), u"\uFFFD");
    EXPECT_EQ(multiByteToWide("\xD6\xD0", 936), u"\u4e2d");
    EXPECT_EQ(multiByteToWide("x", 12345), u"");
    EXPECT_EQ(multiByteToWide("\xE9", 1252), u"\u00e9");
    const uint32_t pages[] = {1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 874, 932, 936, 949, 950};
    const std::string bytes = "A\xC4\xE3\xE9z";
    std::vector<std::u16string> first;
    for (uint32_t page : pages)
        first.push_back(multiByteToWide(bytes, page));
    for (size_t i = 0; i < std::size(pages); ++i)
        EXPECT_EQ(multiByteToWide(bytes, pages[i]), first[i]) << pages[i];
    EXPECT_EQ(first[2], u"A\u00c4\u00e3\u00e9z");
    EXPECT_EQ(first[11], u"A\u4f60\u95a6");
    EXPECT_EQ(wideToMultiByte(u"\u4f60", 936), "\xC4\xE3");
}

} // namespace
