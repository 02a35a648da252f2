#pragma once
// The property panel's conversions: typed entries into the values they apply, the texts the
// entries show, and the colour and arrow arithmetic the commands share.

#include "platform/base/WinTypes.h"

#include <QString>
#include <optional>

class PropertyEntries {
public:
    // The entry's text read as a whole decimal number: leading blanks, a sign and the digits
    // up to the first other character; 0 for text that does not start with a number. Values
    // past the int range are held at its ends.
    static int DecimalOf(const QString& text);

    struct Clamped {
        int value = 0;
        bool clamped = false; // the entry is rewritten with value
    };
    // 0 to 100.
    static Clamped Transparency(const QString& text);
    // 1 to 100 (text that is not a number gives 1).
    static Clamped Thickness(const QString& text);
    // The angle an entry stands for, 0 to 360: 999,999,999 or more is 360, above 360 the rest
    // of a division by 360, below 0 is 0.
    static int Rotation(const QString& text);
    // 360 turns the graphic back to 0.
    static float AppliedAngle(int rotation) { return rotation == 360 ? 0.0f : float(rotation); }
    // 1 to 1638; nothing for a size outside.
    static std::optional<int> FontSize(const QString& text);

    // "%d" with the degree sign.
    static QString DegreeText(int degrees);
    // A transparency percentage as the alpha byte of a colour (truncated).
    static int AlphaOf(int percent) { return percent * 255 / 100; }
    // colour's red, green and blue with old's alpha.
    static DWORD WithRgb(DWORD old, DWORD colour) { return (old & 0xFF000000u) | (colour & 0x00FFFFFFu); }
    static DWORD WithAlpha(DWORD colour, int alpha)
    {
        return (DWORD(alpha & 0xFF) << 24) | (colour & 0x00FFFFFFu);
    }
    // The arrow value with the tail (start) or head (end) style replaced.
    static int WithTailStyle(int arrows, int style) { return (arrows & 0xF) | (style << 4); }
    static int WithHeadStyle(int arrows, int style) { return (arrows & ~0xF) | (style & 0xF); }
};
