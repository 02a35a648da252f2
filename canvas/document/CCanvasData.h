#pragma once
// One page entry of a document, passed and stored by value.

class CNetWorkPanel;
class Canvas;

struct CCanvasData {
    Canvas* canvas = nullptr; // owned by the document once added
    CNetWorkPanel* network = nullptr; // the program's sharing panel; never used here
};
