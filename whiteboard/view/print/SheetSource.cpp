/*
 * Gathers what PaintSheet needs for one sheet: SheetPages picks the indices and Pages looks up
 * their canvases. The result holds plain pointers, so settings, pages and lock must still exist
 * when it is painted.
 */
#include "whiteboard/view/print/SheetSource.h"

#include "canvas/document/LxDocument.h"
#include "whiteboard/view/print/SheetRules.h"

#include <algorithm>

int SheetSource::PageCount() const
{
    return document ? std::max(0, int(document->count)) : 0;
}

std::vector<Canvas*> SheetSource::Pages(const std::vector<int>& indices) const
{
    std::vector<Canvas*> pages;
    if (!document)
        return pages;
    // An index without a canvas is dropped, so later pages move up a cell.
    for (int index : indices)
        if (Canvas* page = document->GetCanvas(index))
            pages.push_back(page);
    return pages;
}

SheetContent SheetSource::Sheet(PrintSettings& settings, int sheet) const
{
    SheetContent content;
    content.settings = &settings;
    content.sheetNumber = sheet;
    content.pages = Pages(sheets::SheetPages(settings, sheet, currentPage, PageCount()));
    content.pageLock = pageLock;
    return content;
}
