#include "platform/base/TextCodec.h"

#include <gtest/gtest.h>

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

} // namespace
