/*
 * Drives one QPrinter through a job: it sets the target and the paper, lets a dialog choose the
 * sheets and then draws them. Print and Preview both end in PrintSheetsOnto, which runs begin,
 * works out the range and calls the sheet step once per page. PrintInfo carries the choice from
 * ShowPrintDialog to Print, so both need the same object. Target, resolution and margins live in
 * the QPrinter and have to be set before Metrics is read or a job starts.
 */
#include "platform/print/Printer.h"

#include "platform/paint/Graphics.h"
#include "platform/print/SheetJob.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

namespace print {

namespace {

// One handler is shared by every Printer in the process; while it is empty, ShowPrintDialog opens
// the real dialog.
PrintDialogHandler& DialogHandler()
{
    static PrintDialogHandler handler;
    return handler;
}

// A printer's usual unprintable edge, so that a PDF sheet is laid out as a printed one.
constexpr double kPdfEdgeMillimetres = 6.35;
// Fine enough for strokes and text, and the pixel measures of the sheet layout stay small.
constexpr int kPdfResolution = 600;

} // namespace

void SetPrintDialogForTests(PrintDialogHandler handler)
{
    DialogHandler() = std::move(handler);
}

Printer::Printer()
    : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // Without an installed printer Qt falls back to a PDF of its own; that file is named here.
    if (printer_->outputFormat() == QPrinter::PdfFormat)
        SetPdfFile(QString());
}

Printer::~Printer() = default;

void Printer::SetPdfFile(const QString& path)
{
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setResolution(kPdfResolution);
    // 6.35 mm is a quarter inch, so at 600 dpi the edge is 150 pixels on each side.
    printer_->setPageMargins(
        QMarginsF(kPdfEdgeMillimetres, kPdfEdgeMillimetres, kPdfEdgeMillimetres, kPdfEdgeMillimetres),
        QPageLayout::Millimeter);
    printer_->setOutputFileName(path);
}

void Printer::SetSheetOrientation(std::function<bool(unsigned sheet)> landscape)
{
    landscape_ = std::move(landscape);
}

QString Printer::PdfFile() const
{
    return printer_->outputFormat() == QPrinter::PdfFormat ? printer_->outputFileName() : QString();
}

void Printer::SetDocumentName(const QString& name)
{
    printer_->setDocName(name);
}

SheetMetrics Printer::Metrics() const
{
    // Both rectangles are in device pixels at the present resolution and orientation, so changing
    // either makes metrics read earlier stale.
    const QRectF paper = printer_->paperRect(QPrinter::DevicePixel);
    const QRectF printable = printer_->pageRect(QPrinter::DevicePixel);
    return SheetMetrics{int(paper.width()), int(paper.height()), int(printable.left() - paper.left()),
        int(printable.top() - paper.top())};
}

bool Printer::IsValid() const
{
    return printer_->isValid();
}

QStringList Printer::AvailablePrinters()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    const QString preferred = QPrinterInfo::defaultPrinterName();
    // Without a default printer in the list removeOne fails, and the names stay in the order Qt
    // gave them.
    if (names.removeOne(preferred))
        names.prepend(preferred);
    return names;
}

void Printer::UsePrinter(const QString& name)
{
    printer_->setOutputFileName(QString());
    printer_->setOutputFormat(QPrinter::NativeFormat);
    printer_->setPrinterName(name);
}

QString Printer::PrinterName() const
{
    return printer_->outputFormat() == QPrinter::PdfFormat ? QString() : printer_->printerName();
}

void Printer::SetLandscape(bool landscape)
{
    printer_->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

bool Printer::IsLandscape() const
{
    return printer_->pageLayout().orientation() == QPageLayout::Landscape;
}

void Printer::SetCopies(int copies)
{
    printer_->setCopyCount(std::max(1, copies));
}

int Printer::Copies() const
{
    return printer_->copyCount();
}

bool Printer::ShowProperties(QWidget* owner)
{
    QPageSetupDialog dialog(printer_.get(), owner);
    return dialog.exec() == QDialog::Accepted;
}

bool Printer::ShowPrintDialog(QWidget* owner, PrintInfo& info)
{
    // Clears a page range that an earlier dialog left in the printer.
    printer_->setFromTo(0, 0);
    bool accepted = false;
    if (DialogHandler()) {
        accepted = DialogHandler()(*this, info);
    } else {
        QPrintDialog dialog(printer_.get(), owner);
        dialog.setMinMax(int(info.minPage), int(info.maxPage));
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        accepted = dialog.exec() == QDialog::Accepted;
        if (accepted && dialog.printRange() == QAbstractPrintDialog::PageRange) {
            // A negative page would wrap to a huge unsigned number, so it is held at 0, which
            // PrintInfo reads as no limit.
            info.fromPage = unsigned(std::max(0, printer_->fromPage()));
            info.toPage = unsigned(std::max(0, printer_->toPage()));
        }
    }
    if (!accepted)
        return false;
    // A PDF chosen in the dialog keeps the dialog's paper but takes our resolution.
    if (printer_->outputFormat() == QPrinter::PdfFormat && printer_->resolution() != kPdfResolution)
        printer_->setResolution(kPdfResolution);
    return true;
}

int PrintSheetsOnto(QPrinter& printer, PrintInfo& info, const BeginJob& begin, const PrintSheet& sheet,
    const std::function<bool(unsigned)>& landscape)
{
    if (begin)
        begin(info);
    // Worked out only after begin has run, since it may lower maxPage: a choice of 2 to 9 in a job
    // that turns out to hold 5 sheets prints 2 to 5. A choice that starts at 7 of 5 gives no
    // sheets.
    const unsigned first = info.FirstSheet(), last = info.LastSheet();
    if (info.maxPage < info.minPage || first > last)
        return 0;
    // A new orientation takes effect with the next sheet begun.
    const auto turn = [&](unsigned number) {
        if (landscape)
            printer.setPageOrientation(landscape(number) ? QPageLayout::Landscape : QPageLayout::Portrait);
    };
    // Done before Graphics opens the printer, because the first page takes its orientation at that
    // moment.
    turn(first);
    paint::Graphics graphics(&printer);
    if (graphics.GetLastStatus() != paint::Ok)
        return -1;
    int printed = 0;
    for (info.curPage = first; info.curPage <= last; ++info.curPage) {
        // Opening the printer already supplies the first page, so newPage is called only between
        // sheets; one more call would put out a blank page.
        if (printed > 0) {
            turn(info.curPage);
            if (!printer.newPage())
                return -1;
        }
        sheet(graphics, info);
        // A clip or transform left behind by one sheet must not carry over to the next.
        graphics.ResetClip();
        graphics.ResetTransform();
        ++printed;
    }
    return printed;
}

int Printer::Print(PrintInfo& info, const BeginJob& begin, const PrintSheet& sheet)
{
    // The caller's own info is passed on, so the maxPage that begin narrowed and the advanced
    // curPage remain in it afterwards.
    info.preview = false;
    return PrintSheetsOnto(*printer_, info, begin, sheet, landscape_);
}

bool Printer::Preview(QWidget* owner, PrintInfo& info, const BeginJob& begin, const PrintSheet& sheet)
{
    if (!printer_->isValid())
        return false;
    printer_->setFromTo(0, 0);
    QPrintPreviewDialog dialog(printer_.get(), owner);
    // Each request starts the job afresh: the window asks again when the paper or the
    // orientation changes, and once more when the user prints from it.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
        PrintInfo job = info;
        job.preview = true;
        // The range comes from the target and replaces the one in info: 0 to 0 shows all sheets,
        // and a range chosen while printing from the window takes effect here.
        job.fromPage = unsigned(std::max(0, target->fromPage()));
        job.toPage = unsigned(std::max(0, target->toPage()));
        PrintSheetsOnto(*target, job, begin, sheet);
    });
    // Returns only once the window is closed, which keeps the references captured above valid for
    // each request.
    dialog.exec();
    return true;
}

} // namespace print
