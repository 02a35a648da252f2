// Printing: pages laid out several to a sheet, with the sheet's texts, frames and titles.
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "platform/paint/Font.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/Pen.h"
#include "platform/paint/SolidBrush.h"
#include "platform/paint/StringFormat.h"
#include "platform/print/Printer.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/PrintLayout.h"
#include "whiteboard/view/view/ViewHost.h"

#include <cmath>

namespace {

paint::Font SheetFont()
{
    return paint::Font(QStringLiteral("Times New Roman"), 12, paint::FontStyleRegular, paint::UnitPoint);
}

const paint::SolidBrush& Black()
{
    static const paint::SolidBrush black(paint::Color(255, 0, 0, 0));
    return black;
}

float TextWidth(paint::Graphics& graphics, const QString& text)
{
    return graphics.MeasureString(text, SheetFont(), paint::RectF(0, 0, 1000, 100)).Width;
}

} // namespace

bool CQuorNoteView::OnPreparePrinting(print::Printer& printer, print::PrintInfo& info)
{
    // The program's own dialog is the page tools'; the standard one asks in its place.
    info.standardDialog = true;
    info.minPage = 1;
    info.maxPage = 0xFFFF;
    if (info.preview)
        return true;
    return printer.ShowPrintDialog(GetWidget(), info);
}

void CQuorNoteView::OnBeginPrinting(print::PrintInfo& info)
{
    const int pages = document_ && document_->lxDocument ? document_->lxDocument->count : 0;
    if (const std::optional<int> sheets = PrintLayout::CountSheets(host_.Printing(), pages))
        info.maxPage = unsigned(std::max(0, *sheets));
}

void CQuorNoteView::OnPrint(
    paint::Graphics& graphics, print::PrintInfo& info, const print::SheetMetrics& sheet)
{
    if (!document_ || !document_->lxDocument)
        return;
    LxDocument& pages = *document_->lxDocument;
    PrintSettings& settings = host_.Printing();
    const std::vector<int> indices
        = PrintLayout::SheetPages(settings, int(info.curPage), pageIndex, pages.count);
    const PrintLayout layout(settings, sheet);
    PrintSheetTexts(graphics, info, sheet);
    for (size_t cell = 0; cell < indices.size(); ++cell) {
        Canvas* page = pages.GetCanvas(indices[cell]);
        if (!page)
            break;
        CriticalSectionGuard guard(host_.SharedPageLock());
        page->originX = page->originY = 0;
        const PrintLayout::PagePlace place = layout.PlacePage(int(cell), page->size.Width, page->size.Height);
        settings.printScale = place.scale;
        graphics.ResetTransform();
        graphics.SetClip(paint::RectF(
            std::trunc(place.x), std::trunc(place.y), std::trunc(place.width), std::trunc(place.height)));
        page->UpdateDrawForPrintBackground(graphics, place.scale, place.x, place.y);
        page->UpdateDrawForPrintAnno(graphics, place.scale, place.x, place.y);
        graphics.ResetClip();
        graphics.ResetTransform();
        if (settings.frameOn)
            graphics.DrawRectangle(
                paint::Pen(paint::Color(255, 0, 0, 0), 1), place.x, place.y, place.width, place.height);
        if (settings.titleOn)
            graphics.DrawString(page->title, SheetFont(),
                paint::PointF(place.titleCentreX - TextWidth(graphics, page->title) / 2, place.titleTop),
                nullptr, Black());
    }
}

void CQuorNoteView::PrintSheetTexts(
    paint::Graphics& graphics, const print::PrintInfo& info, const print::SheetMetrics& sheet)
{
    const PrintSettings& settings = host_.Printing();
    const PrintLayout layout(settings, sheet);
    graphics.ResetTransform();
    graphics.ResetClip();
    const paint::Font font = SheetFont();
    if (settings.headerOn)
        graphics.DrawString(settings.headerText, font, layout.HeaderOrigin(), nullptr, Black());
    if (settings.footerOn)
        graphics.DrawString(settings.footerText, font, layout.FooterOrigin(), nullptr, Black());
    if (settings.rightHeaderOn) {
        const paint::PointF end = layout.RightHeaderEnd();
        graphics.DrawString(settings.rightHeaderText, font,
            paint::PointF(end.X - TextWidth(graphics, settings.rightHeaderText), end.Y), nullptr, Black());
    }
    if (settings.pageNumberOn)
        graphics.DrawString(QString::number(info.curPage), font, layout.PageNumberOrigin(), nullptr, Black());
}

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
    print::Printer printer;
    print::PrintInfo info;
    info.preview = true;
    if (!OnPreparePrinting(printer, info))
        return false;
    return printer.Preview(
        GetWidget(), info, [this](print::PrintInfo& job) { OnBeginPrinting(job); },
        [this, &printer](
            paint::Graphics& graphics, print::PrintInfo& job) { OnPrint(graphics, job, printer.Metrics()); });
}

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
            = PrintLayout::SheetPages(host_.Printing(), int(sheet), pageIndex, pages->count);
        const Canvas* page = indices.empty() ? nullptr : pages->GetCanvas(indices.front());
        return page && page->size.Width > page->size.Height;
    });
    print::PrintInfo info;
    return RunPrintJob(printer, info);
}
