/*
 * Turns both questions into one file chooser request, in which only the kind and the two checks
 * tied to it differ, and passes back the chosen path.
 */
#include "whiteboard/shell/app/DocumentFileDialog.h"

#include "platform/ui/FileChooser.h"

namespace {

std::optional<QString> run(CWnd* owner, FileChooserKind kind, const QString& folder)
{
    FileChooserRequest request;
    request.kind = kind;
    request.owner = owner;
    request.filters = QStringLiteral("KBX file(*.kbx)|*.kbx||");
    request.defaultExtension = QStringLiteral("kbx");
    request.initialFolder = folder;
    // Opening insists on a file that exists and saving asks before it replaces one; a request
    // never has both checks on.
    request.fileMustExist = kind == FileChooserKind::Open;
    request.overwritePrompt = kind == FileChooserKind::Save;
    const auto chosen = ChooseFile(request);
    if (!chosen)
        return std::nullopt;
    return chosen->path;
}

} // namespace

std::optional<QString> QtDocumentFileDialog::ChooseFileToOpen(CWnd* owner, const QString& folder)
{
    return run(owner, FileChooserKind::Open, folder);
}

std::optional<QString> QtDocumentFileDialog::ChooseFileToSave(CWnd* owner, const QString& folder)
{
    return run(owner, FileChooserKind::Save, folder);
}
