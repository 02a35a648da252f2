#include "platform/ui/ScriptedAnswers.h"

#include <QFile>
#include <QStringList>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

namespace {

std::mutex answersMutex;
// How many answers of each file the process has taken.
std::map<std::string, qsizetype> answersTaken;

} // namespace

ScriptedAnswer NextScriptedAnswer(const char* variable)
{
    const char* path = std::getenv(variable);
    if (!path || !*path)
        return {};
    std::lock_guard lock(answersMutex);
    const qsizetype index = answersTaken[path]++;
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return {true, std::nullopt};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // The line end after the last answer makes no answer of its own.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    if (index >= lines.size())
        return {true, std::nullopt};
    QString line = lines[index];
    if (line.endsWith(u'\r'))
        line.chop(1);
    return {true, line};
}
