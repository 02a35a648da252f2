/*
 * Runs one modal dialog per export command and turns its outcome into an optional: the user's
 * choice when the dialog is confirmed, nullopt when it ends in any other way.
 */
#include "whiteboard/shell/menu/ExportChooser.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/FileChooser.h"
#include "whiteboard/shell/menu/CExportImage.h"
#include "whiteboard/shell/menu/CExportWebPages.h"

std::optional<ImageExportChoice> QtExportChooser::ChooseImageExport(CWnd* owner)
{
    // The owner is the main frame, whose title proposes the file names.
    CExportImage dialog(owner ? owner->GetWindowText() : QString());
    if (dialog.DoModal(owner) != int(IDOK))
        return std::nullopt;
    // The dialog lives only for this call, so the choice is returned by value and outlives it.
    return dialog.m_choice;
}

std::optional<WebExportChoice> QtExportChooser::ChooseWebExport(CWnd* owner, int pageCount)
{
    CExportWebPages dialog(pageCount);
    if (dialog.DoModal(owner) != int(IDOK))
        return std::nullopt;
    return dialog.m_choice;
}

std::optional<QString> QtExportChooser::ChoosePdfFile(CWnd* owner, const QString& suggested)
{
    FileChooserRequest request;
    request.kind = FileChooserKind::Save;
    request.owner = owner;
    // Label and pattern are separated by bars and the list is closed by two, the filter form of
    // MFC's file dialogs.
    request.filters = QStringLiteral("PDF (*.pdf)|*.pdf||");
    request.defaultExtension = QStringLiteral("pdf");
    request.initialName = suggested;
    request.overwritePrompt = true;
    const auto file = ChooseFile(request);
    if (!file)
        return std::nullopt;
    return file->path;
}
