#pragma once
// Writes the sheets of the print layout into a PDF file through libharu, one PDF page per
// sheet: each sheet is drawn into a picture at one pixel per point, handed to the library as
// a PNG in memory and placed over the whole page. The pages take the library's default paper
// (A4), turned as asked; the file opens at its last page, fitted to the window. The library's
// errors are recorded by its error handler and checked after every call, and the document is
// freed on every way out; nothing is written when the volume lacks the room.

#include "whiteboard/view/print/SheetSource.h"
#include "whiteboard/view/view/PrintSettings.h"

#include <QSizeF>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace pdfexport {

enum class Outcome {
    Written,
    NoSheets, // no page, or an empty selection
    CannotCreate, // the library gave no document
    LibraryError, // a call of the library failed (the file could not be written, among others)
    NotEnoughSpace, // the rendered document does not fit on the target's volume
};

// The free bytes of the volume that holds folder.
using FreeSpace = std::function<int64_t(const QString& folder)>;
int64_t VolumeFreeBytes(const QString& folder);

// The name a chosen file is saved under: ".pdf" added unless its extension is pdf in any case.
QString PdfFileName(const QString& chosen);
// A file of that path exists but cannot be read: another program holds it.
bool FileInUse(const QString& path);

// The library's default page in points, turned to the orientation; none when the library
// cannot create a document.
std::optional<QSizeF> DefaultPageSize(bool landscape);

// Exports the sheets of settings' range (counted afresh) to path.
Outcome ExportSheets(PrintSettings& settings, const SheetSource& source, const QString& path,
    const FreeSpace& freeSpace = VolumeFreeBytes);

} // namespace pdfexport
