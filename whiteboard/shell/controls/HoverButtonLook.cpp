/*
 * Settles a button's look by a chain of early returns, where the first match wins: style 0,
 * disabled, pressed or checked, then hover.
 */
#include "whiteboard/shell/controls/HoverButtonLook.h"

HoverButtonLook HoverButtonLook::Of(const State& state)
{
    const HoverButtonLook normal{Picture::Normal, Brush::Normal, false};
    const HoverButtonLook selected{Picture::Selected, Brush::Selected, false};
    // Style 0 heeds checked alone, so a disabled button gets no veil here.
    if (state.hoverStyle == 0)
        return state.checked ? selected : normal;
    if (state.disabled)
        return {Picture::Normal, Brush::Normal, !state.olderForm};
    if (state.pressed || (state.checkMode && state.checked))
        return selected;
    if (!state.hover || state.hoverStyle == 1)
        return normal;
    if (state.hoverStyle == 2)
        return selected;
    return {Picture::Hover, Brush::Hover, false};
}
