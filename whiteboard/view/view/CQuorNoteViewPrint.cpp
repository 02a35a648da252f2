// Printing: pages laid out several to a sheet, with the sheet's texts, frames and titles.
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "platform/print/Printer.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/print/CMyPreviewView.h"
#include "whiteboard/view/print/CQuorNotePrintDialog.h"
#include "whiteboard/view/print/SheetLayout.h"
#include "whiteboard/view/print/SheetPainter.h"
#include "whiteboard/view/print/SheetRules.h"
#include "whiteboard/view/print/SheetSource.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/ViewHost.h"

#include <filesystem>

namespace {

std::filesystem::path PathOf(const QString& folder)
{
    return std::filesystem::path(folder.toStdU16String());
}

} // namespace

// The source borrows the view's document and the host's page lock and owns neither. Without a
// document its pointer is null, which OnPrint checks before painting.
SheetSource CQuorNoteView::PrintSource()
{
    SheetSource source;
    source.document = document_ ? document_->lxDocument.get() : nullptr;
    source.currentPage = pageIndex;
    source.pageLock = &host_.SharedPageLock();
    return source;
}

// Returns false when the user cancels, and then no job may start. A preview gets its range here
// and leaves before either dialog is shown.
bool CQuorNoteView::OnPreparePrinting(print::Printer& printer, print::PrintInfo& info)
{
    PrintSettings& settings = host_.Printing();
    info.standardDialog = settings.pdfMode == 1 || settings.standardDialog != 0;
    info.minPage = 1;
    // The range is in sheets and open-ended for now, as the grid may still change in the dialog.
    // OnBeginPrinting replaces this bound with the real count.
    info.maxPage = 0xFFFF;
    if (info.preview)
        return true;
    if (info.standardDialog)
        return printer.ShowPrintDialog(GetWidget(), info);
    CQuorNotePrintDialog dialog(printer, settings, PrintSource(), PathOf(host_.InstallFolder()));
    return dialog.DoModal(GetTopLevelParent()) == int(IDOK);
}

// Runs when the job starts, after any dialog, so the count uses the settings finally chosen.
void CQuorNoteView::OnBeginPrinting(print::PrintInfo& info)
{
    const SheetSource source = PrintSource();
    info.maxPage = sheets::CountSheets(host_.Printing(), source.PageCount());
}

void CQuorNoteView::OnPrint(
    paint::Graphics& graphics, print::PrintInfo& info, const print::SheetMetrics& sheet)
{
    const SheetSource source = PrintSource();
    if (!source.document)
        return;
    PrintSettings& settings = host_.Printing();
    // curPage is a sheet number, not a document page: the source works out from the settings which
    // pages that sheet carries.
    PaintSheet(graphics, SheetLayout::ForPrinter(sheet, settings), SheetStyle::Printer(),
        source.Sheet(settings, int(info.curPage)));
}

// Shared by paper and PDF printing. The metrics are asked for again at each sheet, because
// PrintToPdf can turn the paper from one sheet to the next.
int CQuorNoteView::RunPrintJob(print::Printer& printer, print::PrintInfo& info)
{
    return printer.Print(
        info, [this](print::PrintInfo& job) { OnBeginPrinting(job); },
        [this, &printer](
            paint::Graphics& graphics, print::PrintInfo& job) { OnPrint(graphics, job, printer.Metrics()); });
}

void CQuorNoteView::OnFilePrint()
{
    print::Printer printer;
    print::PrintInfo info;
    if (OnPreparePrinting(printer, info))
        RunPrintJob(printer, info);
}

bool CQuorNoteView::OnFilePrintPreview()
{
    // A new grid chosen in the preview asks for a new preview, which counts the sheets afresh.
    for (;;) {
        // Printer and print info are made anew on each round, so nothing of the previous grid's
        // sheet range carries over.
        print::Printer printer;
        print::PrintInfo info;
        info.preview = true;
        if (!OnPreparePrinting(printer, info) || !printer.IsValid())
            return false;
        // The callbacks hold the printer by reference, so the preview must not outlive this round
        // of the loop.
        CMyPreviewView preview(
            printer, info, [this](print::PrintInfo& job) { OnBeginPrinting(job); },
            [this, &printer](paint::Graphics& graphics, print::PrintInfo& job) {
                OnPrint(graphics, job, printer.Metrics());
            },
            host_.Printing(), PathOf(host_.InstallFolder()));
        switch (preview.Run(GetTopLevelParent())) {
        case CMyPreviewView::Outcome::Reopen:
            // This continues the outer loop, not the switch.
            continue;
        case CMyPreviewView::Outcome::Print:
            // Printing from the preview goes through OnFilePrint with its own printer and dialog.
            // The result is true even if the user cancels there.
            OnFilePrint();
            return true;
        case CMyPreviewView::Outcome::Closed:
            return true;
        }
    }
}

// Skips OnPreparePrinting, so no dialog appears; the sheet count still comes from OnBeginPrinting
// through RunPrintJob.
int CQuorNoteView::PrintToPdf(const QString& path)
{
    print::Printer printer;
    printer.SetPdfFile(path);
    // No dialog chooses the paper's orientation: each sheet takes that of its first page, so
    // the page fills it.
    printer.SetSheetOrientation([this](unsigned sheet) {
        LxDocument* pages = document_ ? document_->lxDocument.get() : nullptr;
        if (!pages)
            return false;
        const std::vector<int> indices
            = sheets::SheetPages(host_.Printing(), int(sheet), pageIndex, pages->count);
        const Canvas* page = indices.empty() ? nullptr : pages->GetCanvas(indices.front());
        // True means landscape: a first page of 1600 by 1200 turns the sheet, while a square page
        // or a sheet without pages stays upright.
        return page && page->size.Width > page->size.Height;
    });
    print::PrintInfo info;
    return RunPrintJob(printer, info);
}
