#include "whiteboard/shell/menu/ExportImageRules.h"

#include <QFileInfo>
#include <algorithm>

namespace exportimage {

QStringList PictureTypes()
{
    return {QStringLiteral("jpg"), QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("tif"),
        QStringLiteral("png")};
}

QStringList PictureSizes()
{
    return {QStringLiteral("1024x768"), QStringLiteral("800x600"), QStringLiteral("400x300"),
        QStringLiteral("320x240")};
}

QString TitleName(const QString& windowTitle)
{
    const qsizetype at = windowTitle.indexOf(QStringLiteral(".kbx"));
    return at >= 0 ? windowTitle.left(at) : windowTitle;
}

QString CurrentPageName(const QString& windowTitle)
{
    return TitleName(windowTitle) + QStringLiteral("_001");
}

bool FolderAccepted(const QString& folder)
{
    return folder.size() > 2 && QFileInfo(folder).isDir();
}

bool FileNameValid(const QString& name)
{
    static const QString kForbidden = QStringLiteral("\\/:*?\"<>|");
    for (QChar c : name)
        if (kForbidden.contains(c))
            return false;
    return std::any_of(name.begin(), name.end(), [](QChar c) { return c != u' '; });
}

ImageExportChoice ChoiceOf(
    const QString& folder, const QString& name, int pageChoice, int typeIndex, int sizeIndex)
{
    QString base = folder;
    while (base.size() > 1 && (base.endsWith(u'/') || base.endsWith(u'\\')))
        base.chop(1);
    if (!base.endsWith(u'/'))
        base += u'/';
    base += name;
    ImageExportChoice choice;
    const QStringList types = PictureTypes();
    choice.format = typeIndex;
    choice.size = sizeIndex;
    choice.extension = typeIndex >= 0 && typeIndex < types.size() ? types[typeIndex] : types.front();
    choice.scope = pageChoice == 1 ? ImageExportChoice::AllPages : ImageExportChoice::CurrentPage;
    choice.path = choice.scope == ImageExportChoice::AllPages ? base : base + u'.' + choice.extension;
    return choice;
}

} // namespace exportimage
