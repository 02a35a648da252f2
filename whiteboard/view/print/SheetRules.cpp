/*
 * Reads a selection text into page indices, counts the sheets of a range and picks the pages of
 * one sheet. The settings carry the state between these steps: ParseSelection fills the selection,
 * which the other two read in range mode 3, so it has to run first there. Mode 1 means the current
 * page alone, and other modes mean the whole document.
 */
#include "whiteboard/view/print/SheetRules.h"

#include <algorithm>
#include <cmath>

namespace sheets {

namespace {

// A piece of digits only; false when it is empty or too long to be a page number.
bool PageNumber(const QString& digits, int& value)
{
    bool ok = false;
    value = digits.toInt(&ok);
    return ok && !digits.isEmpty();
}

// A piece is checked in full before its first page is added, so a refused piece adds nothing.
bool AppendPiece(std::vector<int>& selection, const QString& piece, int pageCount)
{
    if (piece == QStringLiteral("0"))
        return false;
    const qsizetype dash = piece.indexOf(u'-');
    if (dash < 0) {
        int value = 0;
        if (!PageNumber(piece, value) || value > pageCount)
            return false;
        selection.push_back(value - 1);
        return true;
    }
    if (piece.indexOf(u'-', dash + 1) >= 0 || dash == 0 || dash == piece.size() - 1)
        return false;
    int from = 0, to = 0;
    if (!PageNumber(piece.left(dash), from) || !PageNumber(piece.mid(dash + 1), to) || from > pageCount
        || to > pageCount)
        return false;
    const int step = to >= from ? 1 : -1;
    // The end is tested after adding, so both ends are included in either direction: "7-4" adds 6,
    // 5, 4, 3 and "3-3" adds 2 once.
    for (int page = from;; page += step) {
        selection.push_back(page - 1);
        if (page == to)
            break;
    }
    return true;
}

} // namespace

bool ParseSelection(PrintSettings& settings, const QString& text, int pageCount)
{
    settings.selection.clear();
    if (text.isEmpty())
        return false;
    const QString read = text.left(kSelectionTextLimit);
    const bool allowed = std::all_of(
        read.begin(), read.end(), [](QChar c) { return (c >= u'0' && c <= u'9') || c == u',' || c == u'-'; });
    if (!allowed)
        return false;
    // Empty pieces are passed over, so "1,,2" reads as "1,2". A lone "," succeeds with an empty
    // selection, for which CountSheets answers 0 in mode 3.
    for (const QString& piece : read.split(u',', Qt::SkipEmptyParts)) {
        if (!AppendPiece(settings.selection, piece, pageCount)) {
            settings.selection.clear();
            return false;
        }
    }
    // Reached only on success, so a refused text leaves the last accepted one in place. The whole
    // text is kept, even past the characters read.
    settings.selectionText = text;
    return true;
}

unsigned CountSheets(PrintSettings& settings, int pageCount)
{
    if (pageCount <= 0)
        return 0;
    switch (settings.rangeMode) {
    case 1:
        settings.rangePageCount = 1;
        settings.sheetCount = 1;
        return 1;
    case 3:
        if (settings.selection.empty())
            return 0;
        settings.rangePageCount = int(settings.selection.size());
        break;
    default:
        settings.rangePageCount = pageCount;
        break;
    }
    const int perSheet = std::max(1, settings.pagesPerSheet);
    // Rounds up: 7 pages at 4 to a sheet make (7 + 3) / 4 = 2 sheets.
    settings.sheetCount = (settings.rangePageCount + perSheet - 1) / perSheet;
    return unsigned(settings.sheetCount);
}

std::vector<int> SheetPages(const PrintSettings& settings, int sheet, int currentPage, int pageCount)
{
    std::vector<int> pages;
    const auto add = [&](int page) {
        if (page >= 0 && page < pageCount)
            pages.push_back(page);
    };
    if (settings.rangeMode == 1) {
        add(currentPage);
        return pages;
    }
    const int perSheet = std::max(1, settings.pagesPerSheet);
    const int positions = settings.rangeMode == 3 ? int(settings.selection.size()) : pageCount;
    // With 7 pages at 4 to a sheet, sheet 2 takes positions 4 to min(8, 7) - 1 = 6. For a sheet
    // past the range the start lies beyond this, and the result is empty.
    const int last = std::min(sheet * perSheet, positions) - 1;
    for (int position = std::max(0, (sheet - 1) * perSheet); position <= last; ++position)
        add(settings.rangeMode == 3 ? settings.selection[size_t(position)] : position);
    return pages;
}

QString CutToWidth(const QString& text, float measuredWidth, float allowedWidth, KeepEnd keep)
{
    if (measuredWidth < allowedWidth || measuredWidth <= 0)
        return text;
    // 40 characters measuring 500 with 300 allowed leave 24. A negative allowance counts as 0 and
    // leaves an empty text.
    const auto count
        = qsizetype(std::floor(std::max(0.0f, allowedWidth) * float(text.size()) / measuredWidth));
    return keep == KeepEnd::Start ? text.left(count) : text.right(count);
}

} // namespace sheets
