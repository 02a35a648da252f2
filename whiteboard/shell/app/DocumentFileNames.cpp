/*
 * Builds the names by string work alone; whether a name can be used is left to the caller's test
 * in BackupCopyPath.
 */
#include "whiteboard/shell/app/DocumentFileNames.h"

#include <QFileInfo>

namespace {

const QString kKbx = QStringLiteral(".kbx");

// Ten names are plenty for read-only leftovers; the name must not grow without end.
constexpr int kBackupNameTries = 10;

} // namespace

QString WithKbxExtension(const QString& name)
{
    return name.endsWith(kKbx, Qt::CaseInsensitive) ? name : name + kKbx;
}

QString SaveBackupPath(const QString& userFolder, const QString& fileName)
{
    // A dot in first place does not start an extension: a.b.kbx gives a.b_backup.kbx, but .kbx
    // gives .kbx_backup.
    const int dot = fileName.lastIndexOf(u'.');
    const QString stem = dot > 0 ? fileName.left(dot) : fileName;
    const QString extension = dot > 0 ? fileName.mid(dot) : QString();
    return userFolder + u'/' + stem + QStringLiteral("_backup") + extension;
}

std::optional<QString> BackupCopyPath(
    const QString& backupFolder, const QString& name, const std::function<bool(const QString& path)>& usable)
{
    QString path = backupFolder + u'/' + name + kKbx;
    // For the name lesson the tries are lesson.kbx, lesson.kbx.kbx and so on, ten in all.
    for (int i = 0; i < kBackupNameTries; ++i, path += kKbx)
        if (usable(path))
            return path;
    return std::nullopt;
}

QString MailPdfName(const QString& documentFileName, const QString& frameTitle)
{
    if (documentFileName.isEmpty())
        return frameTitle + QStringLiteral(".pdf");
    const QFileInfo info(documentFileName);
    // Cuts at the last dot, so a.b.kbx becomes a.b.pdf; .kbx has an empty base and becomes
    // .kbx.pdf.
    const QString base = info.completeBaseName();
    return (base.isEmpty() ? info.fileName() : base) + QStringLiteral(".pdf");
}
