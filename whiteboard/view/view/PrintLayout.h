#pragma once
// Which pages a print job holds and where each lands on its sheet, all in device pixels of the
// printable area (the edge offsets of the sheet give the gaps: horizontal ones the horizontal
// offset, vertical ones the vertical offset).
//
// Sheets count from 1. A sheet holds pagesPerSheet pages in grid order, along a row and then
// the next row; each page is scaled to fit its cell and centred in it.

#include "platform/paint/PointF.h"
#include "platform/print/SheetMetrics.h"
#include "whiteboard/view/view/PrintSettings.h"

#include <optional>
#include <vector>

class PrintLayout {
public:
    // When a job begins: the page and sheet counts of the range into settings. The job's last
    // sheet, or nothing for an unknown range mode (the job is left as it is).
    static std::optional<int> CountSheets(PrintSettings& settings, int documentPageCount);

    // The page indices of sheet, in printing order; the list ends at the first index that
    // names no page of the document.
    static std::vector<int> SheetPages(
        const PrintSettings& settings, int sheet, int currentPageIndex, int documentPageCount);

    struct PagePlace {
        float scale = 0;
        float x = 0;
        float y = 0;
        float width = 0; // of the scaled page
        float height = 0;
        float titleCentreX = 0; // the title's text is centred here
        float titleTop = 0;
    };

    PrintLayout(const PrintSettings& settings, const print::SheetMetrics& sheet);

    int CellWidth() const;
    int CellHeight() const;
    // The page of size pageWidth x pageHeight in cell (0 is the first of the sheet).
    PagePlace PlacePage(int cell, float pageWidth, float pageHeight) const;

    // Where the sheet's texts begin (the right header's right edge); the footer and the sheet
    // number stand on the same line.
    paint::PointF HeaderOrigin() const;
    paint::PointF RightHeaderEnd() const;
    paint::PointF FooterOrigin() const;
    paint::PointF PageNumberOrigin() const;

private:
    int ColumnStride() const;
    int RowStride() const;

    const PrintSettings& settings_;
    print::SheetMetrics sheet_;
    int rows_;
    int columns_;
};
