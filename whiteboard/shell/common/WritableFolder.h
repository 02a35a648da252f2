#pragma once
// A folder the user chooses for files the whiteboard will write there, with its write
// access tried first.

#include <QString>
#include <functional>

class CWnd;

// Whether a file can be made in the folder. The trial file has a fresh name of its own and is
// removed again, so no file of the folder is ever touched.
bool IsFolderWritable(const QString& folder);

// Asks for a folder with the title given; an empty answer is a cancel.
using FolderChooser = std::function<QString(CWnd* owner, const QString& title)>;

// Shows the folder chooser ("Choose the path"); the chosen folder into path. Returns the
// path's length when it is writable; 0 when cancelled, or after the access warning, with path
// left as it was. Without a chooser the desktop's folder dialog asks, starting in path when it
// is a folder and in the whiteboard's folder otherwise.
int ChooseWritableFolder(CWnd* owner, QString& path, const FolderChooser& choose = {});
