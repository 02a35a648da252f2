#pragma once
// The reflected colour request of the transparent controls: a hollow brush and a transparent
// background while the background colour is -1, else a solid brush of it; the text colour
// either way. Each request replaces the brush handed out before.

#include "platform/base/WinTypes.h"

#include <QBrush>

class CWnd;
class QPainter;

inline constexpr COLORREF kTransparentBack = COLORREF(-1);

struct TransparentColors {
    COLORREF m_crText = 0;
    COLORREF m_crBack = kTransparentBack;
    QBrush m_brush;

    // Sets the painter's text colour and background mode; answers the brush.
    const QBrush& CtlColor(QPainter& dc);
};

// Repaints the part of the parent under the control (inset by 2 pixels), without erasing, so
// that the picture behind a transparent control shows again after its text changed.
void RedrawParentBehind(CWnd& control);
