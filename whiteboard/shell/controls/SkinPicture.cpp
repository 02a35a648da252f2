#include "whiteboard/shell/controls/SkinPicture.h"

#include "platform/settings/WindowsPath.h"

QImage LoadSkinPicture(const QString& path)
{
    return QImage(QString::fromStdString(nativePath(path.toStdU16String()).string()));
}
