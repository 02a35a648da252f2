#pragma once
// The rules of the picture export dialog (CExportImage) as plain functions: the proposed file
// names, the checks of the folder and the name, and the choice its fields make.

#include "whiteboard/shell/menu/PageExport.h"

#include <QString>
#include <QStringList>

namespace exportimage {

// The lists' rows, in the order of their indices.
QStringList PictureTypes(); // "jpg", "bmp", "gif", "tif", "png"
QStringList PictureSizes(); // "1024x768", "800x600", "400x300", "320x240"

// The document's name from the main window's title: the part before ".kbx" when it holds one.
QString TitleName(const QString& windowTitle);
// The name proposed for the current page: the title's name and "_001".
QString CurrentPageName(const QString& windowTitle);

// A folder taken as it is: longer than two characters and existing.
bool FolderAccepted(const QString& folder);
// A name with none of \ / : * ? " < > | and not only spaces.
bool FileNameValid(const QString& name);

// What the fields choose. The folder loses closing separators (not the root's own); the path
// is folder/name.ext for the current page and the base folder/name for all pages.
ImageExportChoice ChoiceOf(
    const QString& folder, const QString& name, int pageChoice, int typeIndex, int sizeIndex);

} // namespace exportimage
