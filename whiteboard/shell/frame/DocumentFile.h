#pragma once
// Which file a main frame's document is: its path (empty while it was never saved) and whether
// the frame holds that file as its own (it was opened from it or saved to it), so that no
// other frame saves over it. A copy saved under the window title for mailing is not held.

#include <QFileInfo>
#include <QString>

struct DocumentFile {
    QString path;
    bool held = false;

    static DocumentFile Held(const QString& path) { return {path, true}; }
    // The file name with its extension; empty for a document never saved.
    QString FileName() const { return path.isEmpty() ? QString() : QFileInfo(path).fileName(); }
    // The held file's path; empty when the frame holds none.
    QString HeldPath() const { return held ? path : QString(); }
};
