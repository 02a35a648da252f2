#pragma once
// The file names the document commands make: the ".kbx" rule of the save dialogs, the copy
// the save keeps up to date in the user folder, the backup copy and the files mail sends.

#include <QString>
#include <functional>
#include <optional>

// The name as chosen, with ".kbx" appended unless it already ends in it (in any letter case).
QString WithKbxExtension(const QString& name);

// The copy Save keeps up to date: "_backup" before the name's extension (lesson.kbx gives
// lesson_backup.kbx), in the user folder.
QString SaveBackupPath(const QString& userFolder, const QString& fileName);

// The backup copy's path in backupFolder: the document's file name (or, never saved, its
// title) and ".kbx". A name whose file exists and cannot be written takes ".kbx" once more,
// a few times at most; nothing when no usable name is left.
std::optional<QString> BackupCopyPath(
    const QString& backupFolder, const QString& name, const std::function<bool(const QString& path)>& usable);

// The file name mail sends for a PDF: the document's file name with its extension, and only
// that, replaced by "pdf"; for an untitled document the frame's title and ".pdf".
QString MailPdfName(const QString& documentFileName, const QString& frameTitle);
