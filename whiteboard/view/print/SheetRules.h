#pragma once
// The rules every renderer of sheets shares: reading a selection list, counting the sheets of
// the range and choosing the pages of one sheet. A sheet holds columns x rows pages; sheets
// count from 1, pages from 0.

#include "whiteboard/view/view/PrintSettings.h"

#include <QString>
#include <vector>

namespace sheets {

// Only this many characters of a selection text are read.
inline constexpr int kSelectionTextLimit = 255;

// Reads a list such as "1,2,4-7" (page numbers from 1; a range may run downwards) of a
// document of pageCount pages into settings.selection, and keeps the text as selectionText.
// False, with the selection empty, for an empty text, a character other than digits, ',' and
// '-', the piece "0", a piece with two '-' or one at its end, or a number past the last page.
// A number 0 that passes ("00", "0-3") gives the entry -1, which names no page.
bool ParseSelection(PrintSettings& settings, const QString& text, int pageCount);

// Counts the range of a document of pageCount pages into settings (rangePageCount and
// sheetCount) and answers the sheet count; 0, changing nothing else, when the document has no
// page or the selection list is empty.
unsigned CountSheets(PrintSettings& settings, int pageCount);

// The pages sheet holds, in cell order (along a row, then the next row): its share of the
// range, or the current page in current-page mode. A position naming no page of the document
// is skipped and takes no cell.
std::vector<int> SheetPages(const PrintSettings& settings, int sheet, int currentPage, int pageCount);

// A text cut to the first (or, for a date, the last) share of its characters that the width
// allows, in proportion to its measured width.
enum class KeepEnd { Start, End };
QString CutToWidth(const QString& text, float measuredWidth, float allowedWidth, KeepEnd keep);

} // namespace sheets
