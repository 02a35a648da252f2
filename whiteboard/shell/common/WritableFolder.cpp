/*
 * Asks for a folder and accepts it only after a trial file could be written there. The answer
 * comes from the caller's chooser or the desktop dialog, and both pass the same check before the
 * caller's path changes.
 */
#include "whiteboard/shell/common/WritableFolder.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/Langtable.h"
#include "whiteboard/shell/common/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QWidget>

bool IsFolderWritable(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    for (int attempt = 0; attempt < 8; ++attempt) {
        // 64 random bits as 16 hex digits, padded with zeros.
        const QString name = QStringLiteral(".boardapp-write-test-%1.txt")
                                 .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        QFile probe(QDir(folder).filePath(name));
        // NewOnly: a file of that name already there is left alone and another name tried.
        if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // An existing file means the name was taken, so another is tried; any other failure to
            // create means the folder refuses files.
            if (probe.exists())
                continue;
            return false;
        }
        // The write is buffered, so the flush is what shows an error such as a full disk.
        const bool written = probe.write("0", 1) == 1 && probe.flush();
        probe.close();
        probe.remove();
        return written;
    }
    return false;
}

int ChooseWritableFolder(CWnd* owner, QString& path, const FolderChooser& choose)
{
    const QString title = QStringLiteral("Choose the path");
    QString chosen;
    if (choose) {
        chosen = choose(owner, title);
    } else {
        FileChooserRequest request;
        request.kind = FileChooserKind::Folder;
        request.owner = owner;
        request.title = title;
        request.initialFolder = QFileInfo(path).isDir() ? path : WhiteboardFolder();
        if (const auto folder = ChooseFile(request))
            chosen = folder->path;
    }
    if (chosen.isEmpty())
        return 0;
    if (!IsFolderWritable(chosen)) {
        AfxMessageBox(QString::fromUtf16(
            zynGetString(u"Quor+_Warning", u"Accessprivilege", u"Warning: No Access privilege.")));
        return 0;
    }
    // Assigned only after the check. The text is not empty here, so the length cannot be mistaken
    // for the 0 of a cancel.
    path = chosen;
    return int(path.size());
}
