#pragma once
// How the whiteboard prints and exports PDF files: which pages (all, the current one or a
// selection list), how many to a sheet, and what else goes on each sheet. The main frame keeps
// one for the program's run; the print and PDF dialogs write it, the view's printing and the
// PDF export read it, and the counts are filled in whenever the sheets are counted. Page
// indices count from 0.

#include <QString>
#include <vector>

struct PrintSettings {
    int rangeMode = 0; // 0 all pages, 1 the current page, 3 the selection list
    std::vector<int> selection; // printing order, duplicates kept; an entry below 0 names no page
    QString selectionText; // the last accepted selection text
    int rangePageCount = 0;
    int columns = 1;
    int rows = 1;
    int pagesPerSheet = 1; // columns x rows
    int sheetCount = 0;
    QString headerText;
    QString footerText;
    QString dateText;
    int showHeader = 0;
    int showFooter = 0;
    int showDate = 0;
    int showPageNumbers = 0;
    int showBorders = 1;
    int showTitles = 0;
    // Set by the PDF and mail-as-PDF commands, cleared by the print command.
    int pdfMode = 0;
    // The PDF dialog exports at once to pdfAutoPath (mail as PDF).
    int pdfAuto = 0;
    QString pdfAutoPath;
    int pdfLandscape = 0;
    float printScale = 1; // of the page drawn last
    // The standard print dialog chooses the printer and the sheets instead of the program's own.
    int standardDialog = 0;
};
