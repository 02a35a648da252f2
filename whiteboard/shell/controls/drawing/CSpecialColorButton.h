#pragma once
// The property panel's colour indicator: the fill and line colours of the current tool or
// selection as two overlapping swatches.

#include "whiteboard/shell/controls/CHoverPNGButton.h"

class CSpecialColorButton : public CHoverPNGButton {
public:
    BYTE m_nFront = 0; // 1: the fill swatch in front
    DWORD m_crFill = 0;
    DWORD m_crLine = 0;
    BOOL m_bHasFill = FALSE;
    BOOL m_bHasLine = FALSE;

protected:
    void DrawItem(DRAWITEMSTRUCT* item) override;
};
