#pragma once
// The copyable attribute record of a graphic. Colours are packed 0xAARRGGBB.

#include "platform/base/WinTypes.h"

#include <QString>
#include <cstdint>

class GraphicData {
public:
    float angle = 0; // degrees, clockwise on screen, about the frame centre
    float opacity = 1.0f; // 0..1, applied by the subclasses to fills and pictures
    float strokeWidth = 6.0f; // pen width in page units
    int32_t lineStyle = 0; // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot
    int32_t lineEndStyles = 0; // bits 0..3 head style, bits 4 and up tail style
    uint32_t strokeColor = 0xFF0000FF;
    uint32_t fillColor = 0xFF000000;
    BOOL drawsStroke = 1;
    BOOL drawsFill = 0;
    BOOL drawsBackground = 0;
    BOOL flippedHorizontally = 0;
    BOOL flippedVertically = 0;
    QString fontFace;
    int32_t fontSize = 0;
    BOOL fontBold = 0;
    BOOL fontUnderline = 0;
    BOOL fontItalic = 0;
    uint32_t fontColor = 0xFF000000;
    QString url;
    QString embeddedAudioURL; // non-empty: the graphic shows a sound icon
    QString linkURL; // non-empty: the graphic shows a link icon

    int HeadStyle() const { return lineEndStyles & 0xF; }
    int TailStyle() const { return lineEndStyles >> 4; }
};
