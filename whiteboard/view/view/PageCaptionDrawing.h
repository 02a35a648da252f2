#pragma once
// Two drawings of the page painting in plain page pixels, whatever transform and clip the
// graphics had: a 1-pixel black rectangle, and a caption in 12-point Times New Roman that
// starts at alternativeX instead of x when its scaled width would pass rightLimit.

#include <QString>

namespace paint {
class Graphics;
}

void DrawPlainRectangle(paint::Graphics& graphics, float x, float y, float width, float height);
void DrawCaptionText(paint::Graphics& graphics, const QString& text, float x, float y, float rightLimit,
    float alternativeX, float scale);

// The text tests of the page painting.
inline bool CStringEqualsLiteral(const QString& text, const char* literal)
{
    return text == QString::fromLatin1(literal);
}
inline bool CStringIsNotEmpty(const QString& text)
{
    return !text.isEmpty();
}
