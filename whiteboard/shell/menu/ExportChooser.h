#pragma once
// Where the export commands take the user's choices from: the picture export dialog
// (CExportImage: folder, name, the current page or all pages, type and size) and the web-page
// export dialog (CExportWebPages: folder and pages, a selection read against the document's
// pageCount, negative when no document is shown). Tests put answers of their own in its place.

#include "whiteboard/shell/menu/PageExport.h"

#include <QString>
#include <optional>

class CWnd;

class ExportChooser {
public:
    virtual ~ExportChooser() = default;
    virtual std::optional<ImageExportChoice> ChooseImageExport(CWnd* owner) = 0;
    virtual std::optional<WebExportChoice> ChooseWebExport(CWnd* owner, int pageCount) = 0;
    // The PDF file the pages are printed into, suggested first; the dialog asks before an
    // existing file is replaced. Nothing when cancelled.
    virtual std::optional<QString> ChoosePdfFile(CWnd* owner, const QString& suggested) = 0;
};

class QtExportChooser : public ExportChooser {
public:
    std::optional<ImageExportChoice> ChooseImageExport(CWnd* owner) override;
    std::optional<WebExportChoice> ChooseWebExport(CWnd* owner, int pageCount) override;
    std::optional<QString> ChoosePdfFile(CWnd* owner, const QString& suggested) override;
};
