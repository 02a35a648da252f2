#pragma once
// Pages written out as pictures and as a small web site. The choices come from the export
// dialogs; what the commands do with them is here, so a test drives it without a dialog.
//
// Every message box goes through the window layer's message boxes (caption "boardapp").
// A picture is written through a new file renamed over the old one, so a failed save never
// leaves half a picture under the name.

#include "platform/base/WinTypes.h"

#include <QString>
#include <optional>
#include <vector>

class Canvas;
class LxDocument;

struct ImageExportChoice {
    int format = 0; // 0 JPEG, 1 BMP, 2 GIF, 3 TIFF, 4 PNG
    int size = 0; // 0 1024 x 768, 1 800 x 600, 2 400 x 300, 3 320 x 240
    enum Scope { CurrentPage = 0, AllPages = 1 } scope = CurrentPage;
    QString path; // the file for one page; the base path for all pages
    QString extension; // without its dot, for all pages
};

struct WebExportChoice {
    QString folder;
    enum Scope { AllPages = 0, CurrentPage = 1, ChosenPages = 2 } scope = AllPages;
    std::vector<int> pages; // the chosen pages, in the dialog's order
};

// The picture size of a size index; nothing outside the table.
std::optional<SIZE> ExportSizeOf(int sizeIndex);
// The MIME type of a format index; empty outside the table.
QString ExportMimeType(int formatIndex);
// base_001.ext ... base_999.ext, base_1000.ext.
QString ExportPageFileName(const QString& base, int number, const QString& extension);
// The template's text with the page count in its twelfth line; the first eleven lines stay.
QByteArray WebIndexText(const QByteArray& templateText, int pageCount);
// The pages a web export writes, in order; indices outside the document are left out.
std::vector<int> WebExportPages(const WebExportChoice& choice, int pageCount, int currentPage);

class PageExporter {
public:
    // The export size carries over from one export to the next, as the panel keeps it.
    SIZE exportSize{1024, 768};

    // Image Files: the current page or every page.
    void ExportImages(LxDocument& document, int currentPage, const ImageExportChoice& choice);
    // Web Page: the template's index.html and pictures, one JPEG per page, and the page count.
    // documentsFolder is offered when the target folder cannot be written.
    void ExportWebPage(LxDocument& document, int currentPage, const WebExportChoice& choice,
        const QString& installFolder, const QString& documentsFolder);

private:
    // False when the user kept the existing file.
    static bool MayReplace(const QString& path, const QString& question);
};

// The page drawn into a bitmap of that size and saved with the encoder of mimeType.
bool SavePagePicture(Canvas& page, SIZE size, const QString& path, const QString& mimeType);
