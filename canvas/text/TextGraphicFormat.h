#pragma once
// What the text graphic's sources read from a rich-edit character format.

#include "platform/paint/PaintEnums.h"
#include "platform/richtext/RichEditTypes.h"

namespace TextGraphicFormat {

// The font style bits of the effects that the editor's measurements count.
inline int MeasuredStyle(const CHARFORMAT& format)
{
    int style = paint::FontStyleRegular;
    if (format.dwEffects & CFE_BOLD)
        style |= paint::FontStyleBold;
    if (format.dwEffects & CFE_ITALIC)
        style |= paint::FontStyleItalic;
    if (format.dwEffects & CFE_UNDERLINE)
        style |= paint::FontStyleUnderline;
    return style;
}

} // namespace TextGraphicFormat
