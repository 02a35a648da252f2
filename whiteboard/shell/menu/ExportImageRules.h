#pragma once
// The rules of the picture and web-page export dialogs (CExportImage, CExportWebPages) as
// plain functions: the proposed file names, the checks of the folder and the name, the choice
// the fields make and the page selection typed for a web export.

#include "platform/ui/MessageBox.h"
#include "whiteboard/shell/menu/PageExport.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class CWnd;

namespace exportimage {

// The lists' rows, in the order of their indices.
QStringList PictureTypes(); // "jpg", "bmp", "gif", "tif", "png"
QStringList PictureSizes(); // "1024x768", "800x600", "400x300", "320x240"

// The document's name from the main window's title: the part before ".kbx" when it holds one.
QString TitleName(const QString& windowTitle);
// The name proposed for the current page: the title's name and "_001".
QString CurrentPageName(const QString& windowTitle);

// A folder taken as it is: longer than two characters and existing, or a mount root.
bool FolderAccepted(const QString& folder);
// A name with none of \ / : * ? " < > | and not only spaces.
bool FileNameValid(const QString& name);

// What the fields choose. The folder loses closing separators (not the root's own); the path
// is folder/name.ext for the current page and the base folder/name for all pages.
ImageExportChoice ChoiceOf(
    const QString& folder, const QString& name, int pageChoice, int typeIndex, int sizeIndex);

// The pages of a typed selection such as "1,2,4-7" in a document of pageCount pages, as
// indexes from 0 in the order typed, repeats kept; a range may run downwards ("7-4"). Nothing
// when the text is empty, holds anything but digits, commas and minus signs, names page 0 or
// a page past the end, or a piece with a minus sign at either end or two of them.
std::optional<std::vector<int>> ParsePageSelection(const QString& text, int pageCount);

// The destination folder of both dialogs: taken when FolderAccepted; otherwise the user is
// asked (text of section's "TargetDirectoryErrorMsg") whether to create it, and a folder that
// cannot be made is said so ("TargetDirectoryCreateErrorMsg"). False keeps the dialog open.
bool AcceptOrCreateFolder(CWnd* owner, const QString& folder, const char16_t* section);

// The folder browser of both dialogs under its title, starting in the whiteboard's folder;
// empty when cancelled.
QString ChooseExportFolder(CWnd* owner, const QString& title);

// A message box of the export dialogs, captioned "boardapp".
int SayInExportDialog(CWnd* owner, const QString& text, UINT type = MB_OK);

} // namespace exportimage
