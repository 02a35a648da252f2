/*
 * Works out the folders for documents and shared data, each with a fallback when the desktop or
 * the environment names none.
 */
#include "whiteboard/shell/common/UserFolders.h"

#include "platform/settings/SettingsRoot.h"

#include <QDir>
#include <QStandardPaths>
#include <cstdlib>

std::filesystem::path MyDocumentsFolder()
{
    // Qt reads the same user-dirs.dirs that xdg-user-dir reads, without starting a program.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/Documents");
    return std::filesystem::path(folder.toStdU16String());
}

QString WhiteboardFolder()
{
    // Only the path is built; the folder is not created here.
    return QString::fromStdU16String((MyDocumentsFolder() / "boardapp").u16string());
}

std::filesystem::path CommonAppDataFolder()
{
    // A variable set to an empty text counts as unset.
    if (const char* folder = std::getenv("SUITE_COMMON_APPDATA"); folder && *folder)
        return folder;
    return settingsRoot() / "ProgramData";
}
