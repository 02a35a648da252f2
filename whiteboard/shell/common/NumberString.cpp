/*
 * Turns settings text into an int by choosing one of two digit readers from the text's prefix or
 * suffix, and falls back to the decimal reader.
 */
#include "whiteboard/shell/common/NumberString.h"

#include <cstdint>

namespace {

uint32_t hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return 0;
}

int hexadecimal(std::u16string_view digits)
{
    uint32_t value = 0;
    // Each digit shifts the sum by four bits: "1F" gives 1, then 16 + 15 = 31.
    for (char16_t c : digits)
        value = (value << 4) + hexDigit(c);
    return int(value);
}

int decimal(std::u16string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = value * 10 + uint32_t(text[i] - u'0');
    // Negating while unsigned keeps "-2147483648" defined.
    return int(negative ? 0u - value : value);
}

} // namespace

int ParseNumberString(std::u16string_view text)
{
    // The prefix is tested first, so "0x1Fh" reads its h as a zero digit: 496. A bare "0x" goes to
    // decimal and gives 0.
    if (text.size() > 2 && text.starts_with(u"0x"))
        return hexadecimal(text.substr(2));
    if (!text.empty() && (text.back() == u'h' || text.back() == u'H'))
        return hexadecimal(text.substr(0, text.size() - 1));
    return decimal(text);
}
