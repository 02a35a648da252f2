#pragma once
// Texts of the skinned windows in a process-wide format: style 0 in its colour with an
// optional embossed shadow, style 1 in its colour, any other style in a third colour.
// Used from the user-interface thread only; the format is not guarded.

#include "platform/base/WinTypes.h"
#include "support/skin/SkinKitBuild.h"

#include <QString>

class QFont;
class QPainter;

SKINKIT_BEGIN

// font null: the system's default GUI font. The font is copied.
void zynSetWindowTextFormat(
    const QFont* font, COLORREF style0, COLORREF style1, COLORREF shadow, COLORREF otherStyles);

// The first two values are kept for the callers' sake and change nothing.
void zynSetEmbossedTextEffect(int unused1, int unused2, int offsetX, int offsetY, int shadowOn);

// The text with its top-left corner at (x, y), on a transparent background.
void zynTextOut(QPainter* dc, int x, int y, const QString& text, int style);

SKINKIT_END
