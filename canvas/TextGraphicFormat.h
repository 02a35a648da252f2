#pragma once
// What the text graphic's sources read from a rich-edit character format.

#include "paint/PaintEnums.h"
#include "richtext/RichEditTypes.h"

#include <QString>
#include <algorithm>
#include <string_view>

namespace TextGraphicFormat {

// The face name up to its terminator, never past the field.
inline QString FaceName(const CHARFORMAT& format)
{
    const std::u16string_view field(format.szFaceName, LF_FACESIZE);
    return QString::fromUtf16(field.data(), qsizetype(std::min(field.find(u'\0'), field.size())));
}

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
