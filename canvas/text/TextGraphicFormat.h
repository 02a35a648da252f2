#pragma once
// What the text graphic's sources read from a rich-edit character format.

#include "platform/paint/PaintEnums.h"
#include "platform/paint/SizeF.h"
#include "platform/richtext/RichEditTypes.h"

#include <QString>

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

// The extent of the text in the font of the format, as the screen measures it in a 1000 x 1000
// layout without a string format: the em size is the format's whole pixels (twips / 15)
// divided by zoom, so a box at zoom 1 measures what its editor shows at that zoom.
paint::SizeF MeasureText(const QString& text, const CHARFORMAT& format, float zoom = 1.0f);

} // namespace TextGraphicFormat
