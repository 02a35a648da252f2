#include "whiteboard/shell/menu/ExportChooser.h"

#include "platform/ui/CWnd.h"
#include "whiteboard/shell/common/UserFolders.h"
#include "whiteboard/shell/menu/CExportImage.h"

#include <QFileDialog>

std::optional<ImageExportChoice> QtExportChooser::ChooseImageExport(CWnd* owner)
{
    // The owner is the main frame, whose title proposes the file names.
    CExportImage dialog(owner ? owner->GetWindowText() : QString());
    if (dialog.DoModal(owner) != int(IDOK))
        return std::nullopt;
    return dialog.m_choice;
}

std::optional<WebExportChoice> QtExportChooser::ChooseWebExport(CWnd* owner)
{
    const QString folder = QFileDialog::getExistingDirectory(
        owner ? owner->GetWidget() : nullptr, QString(), WhiteboardFolder());
    if (folder.isEmpty())
        return std::nullopt;
    WebExportChoice choice;
    choice.folder = folder;
    return choice;
}

std::optional<QString> QtExportChooser::ChoosePdfFile(CWnd* owner, const QString& suggested)
{
    QFileDialog dialog(owner ? owner->GetWidget() : nullptr);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
