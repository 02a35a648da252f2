#pragma once
// A printer for one job: the system's default printer, or a PDF file (which needs no printer
// installed; a machine without printers prints into PDF files only). The job's sheets are
// drawn through paint::Graphics in device pixels with the origin at the printable corner.
//
// A job runs in two steps the caller supplies: begin (once, before any sheet: it may narrow
// PrintInfo's sheets or stop the job by leaving max below min) and one call per sheet, with
// PrintInfo::curPage naming it. Print draws the chosen sheets onto the printer; Preview shows
// them in the print preview window, from which the user may print them too. Runs on the UI
// thread.

#include "platform/print/PrintInfo.h"
#include "platform/print/SheetMetrics.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;
class QPrinter;
namespace paint {
class Graphics;
}

namespace print {

using BeginJob = std::function<void(PrintInfo&)>;
using PrintSheet = std::function<void(paint::Graphics&, PrintInfo&)>;

class Printer {
public:
    Printer();
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Sends the job into a PDF file instead of a printer, with a printer's quarter-inch edge.
    void SetPdfFile(const QString& path);
    // Each sheet turned as the answer for its number says (true: landscape) before it is drawn;
    // without one every sheet keeps the printer's orientation.
    void SetSheetOrientation(std::function<bool(unsigned sheet)> landscape);
    QString PdfFile() const;
    // The job's name in the printer's queue (and the PDF file the standard dialog proposes).
    void SetDocumentName(const QString& name);
    SheetMetrics Metrics() const;
    // False when the printer cannot print (nor preview) at all.
    bool IsValid() const;

    // The installed printers by name, the default one first; empty on a machine without any.
    static QStringList AvailablePrinters();
    // Sends the job to the installed printer of that name (a PDF file leaves the job).
    void UsePrinter(const QString& name);
    // The printer's name, or empty while the job goes into a PDF file.
    QString PrinterName() const;
    void SetLandscape(bool landscape);
    bool IsLandscape() const;
    void SetCopies(int copies);
    int Copies() const;
    // The printer's own properties (paper, orientation, margins) over owner; false when cancelled.
    bool ShowProperties(QWidget* owner);

    // The standard print dialog over owner (may be null), offering sheets min to max; it may
    // choose a PDF file. False when cancelled; otherwise the chosen sheets are in info.
    bool ShowPrintDialog(QWidget* owner, PrintInfo& info);

    // Sheets printed, or -1 when the printer (or the PDF file) could not be opened. A job of
    // no sheets opens nothing and writes no file.
    int Print(PrintInfo& info, const BeginJob& begin, const PrintSheet& sheet);

    // The preview window, modal over owner; false when it cannot start.
    bool Preview(QWidget* owner, PrintInfo& info, const BeginJob& begin, const PrintSheet& sheet);

    QPrinter& Device() { return *printer_; }

private:
    std::unique_ptr<QPrinter> printer_;
    std::function<bool(unsigned sheet)> landscape_;
};

// Tests answer the print dialog here: the handler stands for the dialog, may send the job to
// a PDF file through the printer, and returns false for Cancel. Null brings the dialog back.
using PrintDialogHandler = std::function<bool(Printer&, PrintInfo&)>;
void SetPrintDialogForTests(PrintDialogHandler handler);

} // namespace print
