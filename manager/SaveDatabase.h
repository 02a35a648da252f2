#pragma once
// The save of the class editor: the working copy's classes, students and memberships replace
// those of the database file, then the file's votes that no longer belong to a member of a
// class go. Votes live only in the database file, where the whiteboard writes them, so the
// working copy's own are never read.

#include <QString>

// All of it in one transaction on the database file: on any failure nothing of the file
// changes and false is returned.
bool SaveDatabase(const QString& workingCopyPath, const QString& databasePath);
