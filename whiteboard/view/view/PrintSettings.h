#pragma once
// How the whiteboard prints: which pages (all, the current one, a range in either order, or
// a list), how many to a sheet, and what else goes on each sheet. The main frame keeps one for
// the program's run; the print dialog writes it and the view's printing reads it, filling in
// the counts when a job begins. Page indices count from 0.

#include <QString>
#include <vector>

struct PrintSettings {
    int sheetCount = 0;
    int pagesPerSheet = 1; // rows x columns
    int pageCount = 0;
    int rangeFrom = 0;
    int rangeTo = 0;
    int rows = 1;
    int columns = 1;
    QString headerText;
    QString footerText;
    QString rightHeaderText;
    int footerOn = 0;
    int headerOn = 0;
    int rightHeaderOn = 0;
    int pageNumberOn = 0;
    int frameOn = 1;
    int titleOn = 0;
    int rangeMode = 0; // 0 all pages, 1 the current page, 2 a range, 3 the page list
    std::vector<int> pageList; // an entry below 0 names no page
    float printScale = 1; // of the page drawn last
    // The program's own print dialog is the page tools'; until it is there the standard one
    // chooses the printer and the sheets.
    int standardDialog = 1;
};
