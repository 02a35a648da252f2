/*
 * Keeps the setup of the save dialog apart from running it, so it can be had without being shown;
 * AskRecordingPath runs it modally and turns the outcome into an optional path.
 */
#include "whiteboard/shell/app/RecordingSaveDialog.h"

#include "platform/ui/CWnd.h"
#include "whiteboard/shell/common/UserFolders.h"

#include <QFileDialog>

std::unique_ptr<QFileDialog> MakeRecordingSaveDialog(QWidget* parent)
{
    auto dialog = std::make_unique<QFileDialog>(parent, QString(), WhiteboardFolder());
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("Video Files (*.avi)"));
    dialog->setDefaultSuffix(QStringLiteral("avi"));
    dialog->selectFile(QStringLiteral("123"));
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    return dialog;
}

std::optional<std::filesystem::path> AskRecordingPath(CWnd* owner)
{
    const auto dialog = MakeRecordingSaveDialog(owner ? owner->GetWidget() : nullptr);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    // The name goes over as UTF-16, so characters outside the local code page survive.
    return std::filesystem::path(dialog->selectedFiles().first().toStdU16String());
}
