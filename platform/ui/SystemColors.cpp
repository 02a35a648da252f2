/*
 * Maps Win32 colour indexes to roles of the application's palette, read afresh on each call so
 * that no stale colour is kept.
 */
#include "platform/ui/SystemColors.h"

#include <QApplication>
#include <QPalette>

COLORREF GetSysColor(int index)
{
    const QPalette palette = QApplication::palette();
    QColor colour;
    switch (index) {
    case COLOR_WINDOW:
        colour = palette.color(QPalette::Base);
        break;
    case COLOR_WINDOWTEXT:
        colour = palette.color(QPalette::Text);
        break;
    case COLOR_HIGHLIGHT:
        colour = palette.color(QPalette::Highlight);
        break;
    case COLOR_HIGHLIGHTTEXT:
        colour = palette.color(QPalette::HighlightedText);
        break;
    case COLOR_BTNSHADOW:
        colour = palette.color(QPalette::Dark);
        break;
    case COLOR_BTNTEXT:
        colour = palette.color(QPalette::ButtonText);
        break;
    case COLOR_BTNHIGHLIGHT:
        colour = palette.color(QPalette::Light);
        break;
    // COLOR_BTNFACE is answered here, and so is any index without a case of its own.
    default:
        colour = palette.color(QPalette::Button);
        break;
    }
    // COLORREF has no alpha, so a palette colour's transparency is lost.
    return RGB(BYTE(colour.red()), BYTE(colour.green()), BYTE(colour.blue()));
}
