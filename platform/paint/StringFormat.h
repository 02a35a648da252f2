#pragma once
// Layout of drawn and measured text. The default format leaves a margin of one sixth of the em
// size left and right of the text; the typographic one none. Trailing blanks of a line are not
// measured unless StringFormatFlagsMeasureTrailingSpaces is set. Text wraps at words inside a
// layout rectangle of non-zero width unless StringFormatFlagsNoWrap is set.

namespace paint {

enum StringFormatFlags { StringFormatFlagsMeasureTrailingSpaces = 0x800, StringFormatFlagsNoWrap = 0x1000 };

enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };

struct StringFormat {
    int flags = 0;
    StringAlignment alignment = StringAlignmentNear; // horizontal
    StringAlignment lineAlignment = StringAlignmentNear; // vertical
    bool typographic = false;

    static StringFormat GenericDefault() { return {}; }
    static StringFormat GenericTypographic()
    {
        StringFormat f;
        f.typographic = true;
        return f;
    }
};

} // namespace paint
