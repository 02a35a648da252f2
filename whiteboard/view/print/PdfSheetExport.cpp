/*
 * Builds the whole PDF in memory and touches the target only once its size is known and found to
 * fit. ExportSheets drives the steps and AddSheet turns each sheet into a PNG on its own page;
 * both poll the error that the library's callback has recorded. The other public functions answer
 * the dialog's questions about the file name, the target and the default paper.
 */
#include "whiteboard/view/print/PdfSheetExport.h"

#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "whiteboard/view/print/SheetLayout.h"
#include "whiteboard/view/print/SheetPainter.h"
#include "whiteboard/view/print/SheetRules.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStorageInfo>
#include <cmath>
#include <hpdf.h>
#include <utility>

namespace pdfexport {

namespace {

// What the library's error handler saw; the export looks after every call instead of
// jumping out of the library.
struct LibraryErrors {
    HPDF_STATUS error = HPDF_OK;
    HPDF_STATUS detail = 0;
};

void HPDF_STDCALL PdfErrorHandler(HPDF_STATUS error, HPDF_STATUS detail, void* userData)
{
    auto* errors = static_cast<LibraryErrors*>(userData);
    // The first error is kept, since later ones may merely follow from it. Nothing resets it, so a
    // document that failed once stays failed.
    if (errors->error == HPDF_OK) {
        errors->error = error;
        errors->detail = detail;
    }
}

// One libharu document, freed on every way out.
class PdfDocument {
public:
    PdfDocument()
        : doc_(HPDF_New(PdfErrorHandler, &errors_))
    {
    }
    ~PdfDocument()
    {
        if (doc_)
            HPDF_Free(doc_);
    }
    // A copy would free the document twice, and the library holds the address of this object's
    // errors_.
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    HPDF_Doc Get() const { return doc_; }
    bool Failed() const { return errors_.error != HPDF_OK; }

private:
    // Must stay declared before doc_: members are initialised in this order, and HPDF_New may
    // already report into it.
    LibraryErrors errors_;
    HPDF_Doc doc_;
};

QSizeF Turned(float width, float height, bool landscape)
{
    // Swaps only when the sides are in the wrong order: 595 by 842 becomes 842 by 595 for
    // landscape, while a page already wide stays as it is.
    if ((landscape && width < height) || (!landscape && width > height))
        std::swap(width, height);
    return QSizeF(width, height);
}

// The sheet drawn at one pixel per point, as PNG bytes.
QByteArray SheetPicture(PrintSettings& settings, const SheetSource& source, int sheet, const QSizeF& page)
{
    // Fractions are cut off: a page of 595.3 by 841.9 points gives 595 by 841 pixels.
    paint::Bitmap picture(int(page.width()), int(page.height()));
    picture.SetResolution(72, 72);
    {
        // The block ends the Graphics before the picture is read for saving.
        paint::Graphics graphics(&picture);
        graphics.SetSmoothingMode(paint::SmoothingModeHighQuality);
        PaintSheet(graphics, SheetLayout::ForPdfPage(float(page.width()), float(page.height()), settings),
            SheetStyle::PdfPage(), source.Sheet(settings, sheet));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The sheet is opaque: no soft mask in the PDF.
    picture.MemoryImage().convertToFormat(QImage::Format_RGB888).save(&buffer, "PNG");
    return png;
}

// Adds sheet's page (the first one exists already) and draws its picture over it.
bool AddSheet(PdfDocument& pdf, HPDF_Page& page, PrintSettings& settings, const SheetSource& source,
    int sheet, const QSizeF& size)
{
    HPDF_Doc doc = pdf.Get();
    const QByteArray png = SheetPicture(settings, source, sheet, size);
    if (sheet > 1)
        page = HPDF_AddPage(doc);
    if (pdf.Failed() || !page || png.isEmpty())
        return false;
    // Must precede the image load, because libharu chooses the image's filter from the mode then
    // in force. Uncompressed, 595 by 841 pixels at three bytes each take about 1.5 MB per sheet.
    HPDF_SetCompressionMode(doc, HPDF_COMP_NONE);
    HPDF_Page_SetWidth(page, HPDF_REAL(size.width()));
    HPDF_Page_SetHeight(page, HPDF_REAL(size.height()));
    // Each sheet in turn becomes the open action: the file opens at its last page.
    HPDF_Destination destination = HPDF_Page_CreateDestination(page);
    if (pdf.Failed() || !destination)
        return false;
    HPDF_Destination_SetFit(destination);
    HPDF_SetOpenAction(doc, destination);
    // libharu makes a page current when it is added, so this is the page sized above.
    HPDF_Page current = HPDF_GetCurrentPage(doc);
    HPDF_Image image = HPDF_LoadPngImageFromMem(
        doc, reinterpret_cast<const HPDF_BYTE*>(png.constData()), HPDF_UINT(png.size()));
    if (pdf.Failed() || !image || !current)
        return false;
    const HPDF_UINT width = HPDF_Image_GetWidth(image), height = HPDF_Image_GetHeight(image);
    HPDF_Page_DrawImage(current, image, 0, 0, HPDF_REAL(width), HPDF_REAL(height));
    return !pdf.Failed();
}

} // namespace

int64_t VolumeFreeBytes(const QString& folder)
{
    const QStorageInfo volume(folder);
    // A negative result means unknown, and ExportSheets then skips its space check.
    return volume.isValid() ? volume.bytesAvailable() : -1;
}

QString PdfFileName(const QString& chosen)
{
    // Only the last extension counts: "plan.PDF" stays, "plan.v2" becomes "plan.v2.pdf".
    if (QFileInfo(chosen).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0)
        return chosen;
    return chosen + QStringLiteral(".pdf");
}

bool FileInUse(const QString& path)
{
    QFile file(path);
    // A missing file is not in use. Opening for reading leaves the content untouched, and a
    // refusal for whatever reason, such as permissions, counts as in use.
    return file.exists() && !file.open(QIODevice::ReadOnly);
}

std::optional<QSizeF> DefaultPageSize(bool landscape)
{
    PdfDocument pdf;
    if (!pdf.Get())
        return std::nullopt;
    HPDF_Page page = HPDF_AddPage(pdf.Get());
    if (pdf.Failed() || !page)
        return std::nullopt;
    return Turned(HPDF_Page_GetWidth(page), HPDF_Page_GetHeight(page), landscape);
}

Outcome ExportSheets(
    PrintSettings& settings, const SheetSource& source, const QString& path, const FreeSpace& freeSpace)
{
    const unsigned sheetCount = sheets::CountSheets(settings, source.PageCount());
    if (sheetCount == 0)
        return Outcome::NoSheets;
    PdfDocument pdf;
    if (!pdf.Get())
        return Outcome::CannotCreate;
    HPDF_Page page = HPDF_AddPage(pdf.Get());
    if (pdf.Failed() || !page)
        return Outcome::LibraryError;
    const QSizeF size
        = Turned(HPDF_Page_GetWidth(page), HPDF_Page_GetHeight(page), settings.pdfLandscape != 0);
    for (int sheet = 1; sheet <= int(sheetCount); ++sheet)
        if (!AddSheet(pdf, page, settings, source, sheet, size))
            return Outcome::LibraryError;
    // This rendering into the library's memory stream serves to learn the size; HPDF_SaveToFile
    // renders again.
    HPDF_SaveToStream(pdf.Get());
    const HPDF_UINT32 bytes = HPDF_GetStreamSize(pdf.Get());
    HPDF_ResetStream(pdf.Get());
    if (pdf.Failed())
        return Outcome::LibraryError;
    const int64_t free = freeSpace(QFileInfo(path).absolutePath());
    // Compared in whole kilobytes, rounding down, and equality refuses: 10000 bytes against 10200
    // free is 9 against 9, so nothing is written.
    if (free >= 0 && int64_t(bytes) / 1024 >= free / 1024)
        return Outcome::NotEnoughSpace;
    // Asked before saving, because the save may create the file and the clean-up must remove only
    // a file begun here.
    const bool existed = QFile::exists(path);
    HPDF_SaveToFile(pdf.Get(), QFile::encodeName(path).constData());
    if (pdf.Failed()) {
        // A file begun and not finished is no PDF.
        if (!existed)
            QFile::remove(path);
        return Outcome::LibraryError;
    }
    return Outcome::Written;
}

} // namespace pdfexport
