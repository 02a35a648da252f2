#pragma once
// The faces the pen tools' dialogs name: "Times New Roman" by points, and "Microsoft Sans Serif"
// (the generic sans-serif family where that face is missing) by points or by pixel height.

#include <QFont>

inline QFont TimesNewRomanFont(int points)
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSize(points);
    return font;
}

inline QFont SansSerifFont(int points)
{
    QFont font(QStringLiteral("Microsoft Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(points);
    return font;
}

inline QFont SansSerifPixelFont(int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font(QStringLiteral("Microsoft Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}
