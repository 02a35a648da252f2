/*
 * Turns the text typed into the panel's entries into numbers that can be applied. DecimalOf reads
 * them all leniently, and each caller then fits the result to its own range by clamping, wrapping
 * or refusing it.
 */
#include "whiteboard/view/property/PropertyEntries.h"

#include <algorithm>
#include <climits>

int PropertyEntries::DecimalOf(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // Past the int range the number only grows; stop before it overflows.
        if (value > 1LL + INT_MAX)
            break;
    }
    if (negative)
        value = -value;
    // The loop can stop just past the int range, and the clamp then brings the value to the nearer
    // end; -2147483648 itself passes unchanged.
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

PropertyEntries::Clamped PropertyEntries::Transparency(const QString& text)
{
    const int typed = DecimalOf(text);
    const int value = std::clamp(typed, 0, 100);
    return {value, value != typed};
}

PropertyEntries::Clamped PropertyEntries::Thickness(const QString& text)
{
    const int typed = DecimalOf(text);
    const int value = std::clamp(typed, 1, 100);
    return {value, value != typed};
}

int PropertyEntries::Rotation(const QString& text)
{
    const int typed = DecimalOf(text);
    // Tested before the remainder, which would turn 999999999 into 279. Below that, 725 gives 5
    // and 720 gives 0, while 360 itself stays 360.
    if (typed >= 999999999)
        return 360;
    if (typed > 360)
        return typed % 360;
    return std::max(typed, 0);
}

std::optional<int> PropertyEntries::FontSize(const QString& text)
{
    const int size = DecimalOf(text);
    if (size < 1 || size > 1638)
        return std::nullopt;
    return size;
}

QString PropertyEntries::DegreeText(int degrees)
{
    return QString::number(degrees) + QChar(176);
}
