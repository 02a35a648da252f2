#pragma once
// The pages the sheets are made of: the pane view's document and the page it shows. No
// document (or one without pages) leaves every sheet empty.

#include "whiteboard/view/print/SheetPainter.h"

#include <vector>

class Canvas;
class CriticalSection;
class LxDocument;

struct SheetSource {
    LxDocument* document = nullptr;
    int currentPage = 0;
    // Taken while a page is drawn, when given: the board's other threads change pages under it.
    CriticalSection* pageLock = nullptr;

    int PageCount() const;
    // The pages of these indices that exist, in order.
    std::vector<Canvas*> Pages(const std::vector<int>& indices) const;
    // What sheet holds of settings' range, ready to paint.
    SheetContent Sheet(PrintSettings& settings, int sheet) const;
};
