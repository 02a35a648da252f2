/*
 * Turns the separate values a panel holds into a PanelFont. The family bits become a Qt style
 * hint, the pitch bits the fixed-pitch flag, and the escapement is only stored beside the font for
 * the painter.
 */
#include "whiteboard/camera/recorder/CreatePanelFont.h"

#include <algorithm>
#include <cstdlib>

namespace {

QFont::StyleHint styleOf(BYTE pitchAndFamily)
{
    // The high four bits hold the family: 0x22 masks to 0x20, which is FF_SWISS.
    switch (pitchAndFamily & 0xF0) {
    case FF_ROMAN:
        return QFont::Serif;
    case FF_SWISS:
        return QFont::SansSerif;
    case FF_MODERN:
        return QFont::TypeWriter;
    case FF_SCRIPT:
        return QFont::Cursive;
    case FF_DECORATIVE:
        return QFont::Decorative;
    default:
        return QFont::AnyStyle;
    }
}

} // namespace

void CreatePanelFont(const QString& face, BYTE pitchAndFamily, BYTE, PanelFont& font, int height,
    int escapement, int weight, BOOL underline)
{
    QFont created(face);
    created.setStyleHint(styleOf(pitchAndFamily));
    created.setFixedPitch((pitchAndFamily & 0x03) == FIXED_PITCH);
    // setPixelSize accepts only sizes above 0, so 0 must skip it.
    if (height != 0)
        created.setPixelSize(std::abs(height));
    created.setWeight(weight == 0 ? QFont::Normal : QFont::Weight(std::clamp(weight, 1, 1000)));
    created.setUnderline(underline != FALSE);
    created.setItalic(false);
    created.setStrikeOut(false);
    font.font = created;
    font.escapement = escapement;
}
