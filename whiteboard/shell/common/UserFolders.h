#pragma once
// The user's documents folder, as the desktop names it: the XDG "DOCUMENTS" user folder
// (user-dirs.dirs under $XDG_CONFIG_HOME), else ~/Documents.

#include <QString>
#include <filesystem>

std::filesystem::path MyDocumentsFolder();
// The whiteboard's own folder in it, where the file dialogs start when no earlier choice or
// document names another folder (never the folder the program was started from).
QString WhiteboardFolder();
// The machine's shared application-data folder (the common application-data folder of the
// first system): $SUITE_COMMON_APPDATA when set, else "ProgramData" under the settings root,
// since nothing of the suite is installed system-wide.
std::filesystem::path CommonAppDataFolder();
