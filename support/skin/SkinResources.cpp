/*
 * Finds the folder of the numbered PNG files and loads one from disk on each call, without a
 * cache, so a changed folder affects only later loads.
 */
#include "support/skin/SkinResources.h"

#include "platform/base/ModulePath.h"
#include "platform/settings/WindowsPath.h"

SKINKIT_BEGIN

namespace {

QString& folderOverride()
{
    static QString folder;
    return folder;
}

QString resourceFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    // The address of a function in this library identifies its module.
    const auto library = modulePathOf(reinterpret_cast<const void*>(&LoadSkinResource)).parent_path();
    return QString::fromStdString((library / nativePath(u"ToolBarDialogImage\\SkinKit")).string());
}

} // namespace

QImage LoadSkinResource(UINT id)
{
    return QImage(resourceFolder() + QStringLiteral("/%1.png").arg(id));
}

void SetSkinResourceFolder(const QString& folder)
{
    folderOverride() = folder;
}

SKINKIT_END
