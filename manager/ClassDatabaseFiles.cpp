/*
 * Finds, creates and copies the database files that the class manager works on. Choosing starts
 * from the path the whiteboard wrote, falls back to a default name and derives the working copy's
 * path from the result; making that copy is a separate step. No state is kept between calls, so
 * each one depends only on its arguments and the files on disk.
 */
#include "manager/ClassDatabaseFiles.h"

#include "classdb/DBException.h"
#include "classdb/FactoryClassResource.h"
#include "classdb/FactoryLearnReportResource.h"
#include "platform/base/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The whiteboard's line is at most 511 bytes long.
constexpr qint64 kPathLineBytes = 511;

QString InFolder(const QString& folder, const QString& name)
{
    return folder + QLatin1Char('/') + name;
}

} // namespace

QString ReadWhiteboardDatabasePath(const QString& dataFolder)
{
    QFile file(InFolder(dataFolder, QStringLiteral("CurDBPath.ini")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // One byte beyond the limit leaves room for the line feed of a full-length line.
    QByteArray line = file.readLine(kPathLineBytes + 1);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

QString WorkingCopyPath(const QString& dataFolder, const QString& databasePath)
{
    // The name after the last separator of either kind: a path the whiteboard wrote on
    // another system may use backslashes.
    const qsizetype slash
        = std::max(databasePath.lastIndexOf(QLatin1Char('/')), databasePath.lastIndexOf(QLatin1Char('\\')));
    // With no separator slash is -1, so mid(0) takes the whole text. C:\data\a.db becomes
    // a.db_tmp.db1 in dataFolder.
    return InFolder(dataFolder, databasePath.mid(slash + 1) + QStringLiteral("_tmp.db1"));
}

ClassDatabaseChoice ChooseClassDatabase(const QString& dataFolder)
{
    ClassDatabaseChoice choice;
    const QString named = ReadWhiteboardDatabasePath(dataFolder);
    // A folder, or a file that has since gone, counts as no choice.
    if (!named.isEmpty() && QFileInfo(named).isFile()) {
        choice.databasePath = named;
        choice.fromWhiteboard = true;
    } else {
        choice.databasePath = InFolder(dataFolder, QString::fromUtf16(kDefaultClassDatabase));
    }
    choice.workingCopyPath = WorkingCopyPath(dataFolder, choice.databasePath);
    return choice;
}

bool CreateClassDatabase(const QString& path)
{
    bool created = false;
    {
        // This factory is closed and destroyed before the second one opens the same file to add
        // the other two tables.
        auto classes = DataAccess::NewFactoryDLLClassSQLite();
        if (!classes->CreateDatabase(path))
            return false;
        created = classes->CreateClassFolderDAO()->CreateTable()
            && classes->CreateClassInfoDAO()->CreateTable() && classes->CreateStudentDAO()->CreateTable();
        classes->Close();
    }
    if (created) {
        auto reports = DataAccess::NewFactoryDLLLearnReportSQLite();
        try {
            created = reports->Open(path, QString::fromUtf16(kClassConnectionName));
        } catch (const DataAccess::DBException&) {
            created = false;
        }
        created
            = created && reports->CreateAnswerDAO()->CreateTable() && reports->CreateQuizDAO()->CreateTable();
        reports->Close();
    }
    // Both factories are out of scope here, so neither still holds the half-made file when it is
    // deleted.
    if (!created)
        QFile::remove(path);
    return created;
}

bool MakeWorkingCopy(const QString& databasePath, const QString& workingCopyPath)
{
    // QFile::copy refuses to overwrite a file, so an old copy that cannot be removed ends the
    // attempt here.
    if (QFileInfo::exists(workingCopyPath) && !QFile::remove(workingCopyPath))
        return false;
    return QFile::copy(databasePath, workingCopyPath);
}

QString ManagementDatabasePathFile(const QString& dataFolder)
{
    return InFolder(dataFolder, QStringLiteral("CurManagementDBPath.ini"));
}

bool WriteManagementDatabasePath(const QString& dataFolder, const QString& databasePath)
{
    return writeFileAtomically(
        ManagementDatabasePathFile(dataFolder).toStdU16String(), databasePath.toUtf8().toStdString());
}

void RemoveManagementDatabasePath(const QString& dataFolder)
{
    QFile::remove(ManagementDatabasePathFile(dataFolder));
}
