#include "whiteboard/shell/menu/ExportChooser.h"

#include "platform/ui/CWnd.h"
#include "whiteboard/shell/app/UserFolders.h"

#include <QFileDialog>
#include <array>

namespace {

struct PictureType {
    const char* filter;
    const char* suffix;
};

// In the order of the format index.
constexpr std::array<PictureType, 5> kPictureTypes{PictureType{"JPEG (*.jpg)", "jpg"}, {"BMP (*.bmp)", "bmp"},
    {"GIF (*.gif)", "gif"}, {"TIFF (*.tif)", "tif"}, {"PNG (*.png)", "png"}};

} // namespace

std::optional<ImageExportChoice> QtExportChooser::ChooseImageExport(CWnd* owner)
{
    QFileDialog dialog(owner ? owner->GetWidget() : nullptr, QString(), WhiteboardFolder());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList filters;
    for (const PictureType& type : kPictureTypes)
        filters << QString::fromLatin1(type.filter);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QString::fromLatin1(kPictureTypes[0].suffix));
    // The replace question is the export's own.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters](const QString& filter) {
            if (const qsizetype index = filters.indexOf(filter); index >= 0)
                dialog.setDefaultSuffix(QString::fromLatin1(kPictureTypes[size_t(index)].suffix));
        });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    ImageExportChoice choice;
    choice.format = int(std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter())));
    choice.path = dialog.selectedFiles().front();
    choice.extension = QString::fromLatin1(kPictureTypes[size_t(choice.format)].suffix);
    return choice;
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

std::optional<QString> ExportChooser::ChoosePdfFile(CWnd*, const QString&)
{
    return std::nullopt;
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
