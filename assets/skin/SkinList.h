#pragma once
// The declarative list of one panel's pictures. One picture per line, blank lines and lines
// starting with '#' ignored:
//
//   background <file> <width>x<height> [colour=#rrggbb] [glyph=<svg>]
//   button     <stem> <width>x<height> [glyph=<svg>] [artwork=<svg>] [states=Normal,Select,Disable]
//              [colour=#rrggbb] [joiner=_]
//   region     <file> <width>x<height> [shape=roundrect|ellipse]
//   picture    <file> <width>x<height> glyph=<svg> [colour=#rrggbb]
//
// A background's glyph is artwork over the whole picture, in the accent colour. A button's
// artwork is an SVG of the glyph folder drawn in its own colours on the face (a preview of what
// the button puts on the page).
// A button writes one file per state, "<stem>-<state>.png" (or with its joiner in place of the
// dash); the states share one design. A
// name with blanks stands in double quotes (picture "Quor Plus Logo.png" 200x64 glyph=...).

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct SkinItem {
    enum class Kind { Background, Button, Region, Picture };

    Kind kind = Kind::Background;
    QString name;
    QSize size;
    QColor colour;
    QString glyph;
    QString artwork;
    QString shape = QStringLiteral("roundrect");
    QStringList states{QStringLiteral("Normal"), QStringLiteral("Select")};
    QString joiner = QStringLiteral("-");
};

class SkinList {
public:
    // The items of a list, or nothing with the first faulty line's number and reason in error.
    static std::optional<std::vector<SkinItem>> Parse(const QString& text, QString* error);

    // The states a button design can be drawn in.
    static bool IsKnownState(const QString& state);
};
