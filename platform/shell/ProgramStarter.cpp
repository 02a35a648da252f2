/*
 * Finds a program in the absolute folders of a search path, then starts it either detached through
 * QProcess or with posix_spawn and a wait for its exit code. Both ways pass the arguments as a
 * list, and both refuse an empty path, which is what FindProgramOnPath gives when it finds
 * nothing.
 */
#include "platform/shell/ProgramStarter.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <cerrno>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace shell {

std::filesystem::path FindProgramOnPath(std::initializer_list<const char*> names, const QString& searchPath)
{
    const QStringList folders = searchPath.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // The order of the names outranks that of the folders: for "a", "b", an "a" in the last folder
    // beats a "b" in the first.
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

std::optional<int> RunProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments)
{
    if (program.empty())
        return std::nullopt;
    std::vector<std::string> texts{program.string()};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    // argv points into the strings, so texts must be complete before this: a later insert could
    // move them.
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return std::nullopt;
    int status = 0;
    // A signal can interrupt the wait; giving up then would lose the exit code and leave the child
    // unreaped.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return std::nullopt;
    }
    if (!WIFEXITED(status))
        return std::nullopt;
    return WEXITSTATUS(status);
}

} // namespace shell
