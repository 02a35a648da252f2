#pragma once
// The state of one print job between its steps: the sheets it may hold (min to max, which
// the job's own preparation narrows once it knows how many it has), the sheets the user chose
// in the dialog (from to, inclusive; 0 to 0 means all), the sheet being drawn and whether the
// job draws into a preview. Sheets are numbered from 1.

namespace print {

struct PrintInfo {
    unsigned minPage = 1;
    unsigned maxPage = 0xFFFF;
    unsigned fromPage = 0;
    unsigned toPage = 0;
    unsigned curPage = 1;
    bool preview = false;
    // The standard dialog, not the program's own, chooses the printer and the sheets.
    bool standardDialog = true;

    unsigned FirstSheet() const { return fromPage > minPage ? fromPage : minPage; }
    unsigned LastSheet() const { return toPage != 0 && toPage < maxPage ? toPage : maxPage; }
};

} // namespace print
