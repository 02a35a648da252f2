#pragma once
// Where the export commands take the user's choices from. The export dialogs with their size
// and page choices are the page tools' own; until they are there, the Qt file dialogs choose
// the file (its type picks the picture format) for the current page at 1024 x 768, and the
// folder a web page of every page goes into. Tests put answers of their own in its place.

#include "whiteboard/shell/menu/PageExport.h"

#include <QString>
#include <optional>

class CWnd;

class ExportChooser {
public:
    virtual ~ExportChooser() = default;
    virtual std::optional<ImageExportChoice> ChooseImageExport(CWnd* owner) = 0;
    virtual std::optional<WebExportChoice> ChooseWebExport(CWnd* owner) = 0;
    // The PDF file the pages are printed into, suggested first; the dialog asks before an
    // existing file is replaced. Nothing when cancelled.
    virtual std::optional<QString> ChoosePdfFile(CWnd* owner, const QString& suggested);
};

class QtExportChooser : public ExportChooser {
public:
    std::optional<ImageExportChoice> ChooseImageExport(CWnd* owner) override;
    std::optional<WebExportChoice> ChooseWebExport(CWnd* owner) override;
    std::optional<QString> ChoosePdfFile(CWnd* owner, const QString& suggested) override;
};
