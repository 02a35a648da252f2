#pragma once
// The vote panels' texts are drawn in Times New Roman of a point size.

#include <QFont>

inline QFont TimesFont(int points)
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSize(points);
    return font;
}
