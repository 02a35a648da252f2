#include "platform/shell/ProgramStarter.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace shell {

std::filesystem::path FindProgramOnPath(std::initializer_list<const char*> names, const QString& searchPath)
{
    const QStringList folders = searchPath.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const char* name : names) {
        const QString program = QString::fromUtf8(name);
        if (program.isEmpty() || program.contains(QLatin1Char('/')))
            continue;
        for (const QString& folder : folders) {
            // A relative folder would find programs by the current folder, which anyone may fill.
            if (!folder.startsWith(QLatin1Char('/')))
                continue;
            const QFileInfo candidate(folder + QLatin1Char('/') + program);
            if (candidate.isFile() && candidate.isExecutable())
                return std::filesystem::path(candidate.absoluteFilePath().toStdString());
        }
    }
    return {};
}

QString ProcessSearchPath()
{
    return QProcessEnvironment::systemEnvironment().value(QStringLiteral("PATH"));
}

bool StartDetached(const std::filesystem::path& program, const QStringList& arguments)
{
    if (program.empty())
        return false;
    return QProcess::startDetached(QString::fromStdString(program.string()), arguments);
}

} // namespace shell
