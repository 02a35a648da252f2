#pragma once
// A drawing tool's style template: the 19 values of the template record, in its order. The
// table holds four templates per tool id.

#include "platform/base/WinTypes.h"

#include <QString>
#include <array>
#include <map>

struct GraphicTemplate {
    // 1 line, 2 free-hand, 3 text, 6 rectangle, 7 ellipse, 8 parallelogram, 9 pentagon,
    // 10 rhombus, 11 isosceles triangle, 12 right triangle.
    int shapeKind = 0;
    float value1 = 0; // kept as read
    float penWidth = 1;
    int dashStyle = 0; // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot
    int caps = 0; // high 4 bits the start cap, low 4 bits the end cap
    DWORD penColor = 0xFF000000;
    DWORD fillColor = 0xFFFFFFFF;
    BOOL outline = 1;
    BOOL fill = 0;
    int value10 = 0; // kept as read
    int value11 = 0; // kept as read
    QString fontName;
    int fontSize = 12; // pixels
    BOOL bold = 0;
    BOOL underline = 0;
    BOOL italic = 0;
    DWORD textColor = 0xFF000000;
    BOOL current = 0; // the template chosen in its row
    BOOL strikeOut = 0; // the viewer's text font; not in the template files
};

struct GraphicTemplateTable {
    std::map<int, std::array<GraphicTemplate, 4>> rows; // by tool id

    // Null for a tool without templates or an index outside 0-3.
    GraphicTemplate* Find(int toolId, int index)
    {
        const auto row = rows.find(toolId);
        if (row == rows.end() || index < 0 || index >= 4)
            return nullptr;
        return &row->second[size_t(index)];
    }
};
