#pragma once
// The font helper the recording and camera panels share: a font from the few values a panel
// gives (face, pitch and family, character set, height, escapement, weight, underline), with
// width, orientation, italic and strike-out left at their defaults.

#include "platform/base/WinTypes.h"

#include <QFont>
#include <QString>

inline constexpr BYTE FIXED_PITCH = 0x01;
inline constexpr BYTE VARIABLE_PITCH = 0x02;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;
inline constexpr BYTE FF_SCRIPT = 0x40;
inline constexpr BYTE FF_DECORATIVE = 0x50;

// What a panel keeps of its font: the font, and the angle its text is drawn at, which the
// painter turns (a Qt font has no angle of its own).
struct PanelFont {
    QFont font;
    int escapement = 0; // tenths of a degree, counter-clockwise
};

// height: pixels, negative for the character height, positive for the cell height (both are
// taken as the pixel size), 0 for the default size; weight 1 to 1000, 0 for normal. The
// character set needs nothing: the text is Unicode.
void CreatePanelFont(const QString& face, BYTE pitchAndFamily, BYTE charSet, PanelFont& font, int height,
    int escapement, int weight, BOOL underline);
