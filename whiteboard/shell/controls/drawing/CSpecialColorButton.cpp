/*
 * Copies the button's colours and flags into a ColorSwatchLook, where only a value of exactly 1
 * counts as set, adds the several-graphics flag from the shared selection state and lets
 * DrawColorSwatches paint it.
 */
#include "whiteboard/shell/controls/drawing/CSpecialColorButton.h"

#include "whiteboard/shell/controls/drawing/BoardState.h"
#include "whiteboard/shell/controls/drawing/ColorSwatches.h"

void CSpecialColorButton::DrawItem(DRAWITEMSTRUCT* item)
{
    const SelectionState selection = BoardState::Selection();
    ColorSwatchLook look;
    look.fillInFront = m_nFront == 1;
    look.fill = m_crFill;
    look.line = m_crLine;
    look.hasFill = m_bHasFill == 1;
    look.hasLine = m_bHasLine == 1;
    look.severalGraphics = (selection.selected >= 2 || selection.toolSelected >= 2) && !selection.mixedStyle;
    DrawColorSwatches(*item->hDC, look);
}
