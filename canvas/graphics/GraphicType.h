#pragma once
// The type codes that tell the kinds of graphic apart; a graphic's `type` holds one.

enum GraphicType : signed char {
    GRAPHIC_PLAIN = 0, // a page root
    GRAPHIC_LINE = 1,
    GRAPHIC_PEN = 2,
    GRAPHIC_TEXT = 3,
    GRAPHIC_CHANGING_SHAPE = 4,
    GRAPHIC_EDGING = 5,
    GRAPHIC_PATH = 6, // also shapes and rectangles
    GRAPHIC_ELLIPSE = 7,
    GRAPHIC_PARALLELOGRAM = 8,
    GRAPHIC_PENTAGON = 9,
    GRAPHIC_RHOMBUS = 10,
    GRAPHIC_ISOSCELES = 11,
    GRAPHIC_RIGHT_TRIANGLE = 12,
    GRAPHIC_IMAGE = 13,
    GRAPHIC_TEXT_LIKE = 14, // used by no class, still counted among the text kinds
    GRAPHIC_DOCCAM = 15,
    GRAPHIC_VISOR = 17,
    GRAPHIC_GROUP = 18,
    GRAPHIC_PATTERN = 19,
    GRAPHIC_MANY_PATTERN = 20,
    GRAPHIC_SPOTLIGHT = 21,
    GRAPHIC_WEB_LINK = 22,
    GRAPHIC_AUDIO = 23,
    GRAPHIC_VIDEO = 24,
    GRAPHIC_VOTING_QUESTION = 25,
    GRAPHIC_VOTING_CHOICE = 26,
    GRAPHIC_LARGE_IMAGE = 27,
};
