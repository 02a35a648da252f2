#pragma once
// Files that another process hands to the running whiteboard by name. A name from outside is
// acted on only when it is an existing regular file of the kind the message is for, so that
// a peer cannot make the board open a folder, a device or a file of some other kind.

#include <QString>

enum class HandedKind { Document, Picture, Video };

// An existing regular file, readable by this process, whose name ends in one of the kind's
// extensions (in any letter case).
bool IsHandedFileOf(HandedKind kind, const QString& path);
