#include "whiteboard/shell/app/DocumentFileDialog.h"

#include "platform/ui/CWnd.h"

#include <QFileDialog>

namespace {

std::optional<QString> run(CWnd* owner, QFileDialog::AcceptMode mode, const QString& folder)
{
    QFileDialog dialog(owner ? owner->GetWidget() : nullptr, QString(), folder);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("KBX file(*.kbx)"));
    dialog.setDefaultSuffix(QStringLiteral("kbx"));
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

} // namespace

std::optional<QString> QtDocumentFileDialog::ChooseFileToOpen(CWnd* owner, const QString& folder)
{
    return run(owner, QFileDialog::AcceptOpen, folder);
}

std::optional<QString> QtDocumentFileDialog::ChooseFileToSave(CWnd* owner, const QString& folder)
{
    return run(owner, QFileDialog::AcceptSave, folder);
}
