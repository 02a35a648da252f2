#pragma once
// The files the class manager shares with the whiteboard: the class database it works on, the
// working copy every edit goes to, the whiteboard's choice (CurDBPath.ini) and the program's
// own answer (CurManagementDBPath.ini), all in the documents folder's "boardapp".

#include <QString>

class QDir;

inline constexpr char16_t kClassConnectionName[] = u"QuorDevicemanagerDB";
inline constexpr char16_t kDefaultClassDatabase[] = u"QuorDevicemanager.db";

struct ClassDatabaseChoice {
    QString databasePath;
    QString workingCopyPath;
    // The whiteboard's path file named an existing file.
    bool fromWhiteboard = false;
};

// The first line of CurDBPath.ini in dataFolder, without its line end; empty when the file
// cannot be read.
QString ReadWhiteboardDatabasePath(const QString& dataFolder);

// The working copy of a database: its file name and "_tmp.db1" in dataFolder.
QString WorkingCopyPath(const QString& dataFolder, const QString& databasePath);

// The database the whiteboard names when that file exists, else the default one in dataFolder.
ClassDatabaseChoice ChooseClassDatabase(const QString& dataFolder);

// A new class database with its five tables, in the order the whiteboard expects them; false
// (and no file left behind) when it cannot be made.
bool CreateClassDatabase(const QString& path);

// Copies the database over its working copy. A copy left by an earlier run is removed first,
// so that a failed copy never leaves stale classes to be saved over the database.
bool MakeWorkingCopy(const QString& databasePath, const QString& workingCopyPath);

// CurManagementDBPath.ini: the database path in UTF-8 without a line end, as the whiteboard
// reads it.
bool WriteManagementDatabasePath(const QString& dataFolder, const QString& databasePath);
void RemoveManagementDatabasePath(const QString& dataFolder);
QString ManagementDatabasePathFile(const QString& dataFolder);
