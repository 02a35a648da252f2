#pragma once
// The sheets of a print job shown inside a window of the program's own (its print preview),
// drawn by the same two job steps as Printer::Print: one sheet or two side by side, zoomed in
// and out, stepped through. The surface asks for the sheets again whenever Refresh is called
// and when it first shows. Runs on the UI thread.

#include "platform/print/Printer.h"

#include <memory>

class QPrintPreviewWidget;
class QWidget;

namespace print {

class PreviewSurface {
public:
    // A child of parent previewing printer's sheets; Place puts it in the parent.
    PreviewSurface(QWidget* parent, Printer& printer, PrintInfo info, BeginJob begin, PrintSheet sheet);
    ~PreviewSurface();
    PreviewSurface(const PreviewSurface&) = delete;
    PreviewSurface& operator=(const PreviewSurface&) = delete;

    void Place(int x, int y, int width, int height);
    void Refresh();
    int SheetCount() const;
    int CurrentSheet() const;
    void NextSheet();
    void PreviousSheet();
    // Two sheets side by side instead of one.
    void ShowTwoSheets(bool two);
    bool ShowsTwoSheets() const;
    void ZoomIn();
    void ZoomOut();
    // Zoomed in past the whole sheet.
    bool ZoomedIn() const;

private:
    QPrintPreviewWidget* widget_; // owned by the parent
    PrintInfo info_;
    BeginJob begin_;
    PrintSheet sheet_;
    double fitZoom_ = 0;
};

} // namespace print
