/*
 * Counts the running copies of a program and converts a document path to and from the bytes one
 * copy sends another. Both sides use UTF-8, and failures come back as an empty optional rather
 * than as a count or a cut path.
 */
#include "whiteboard/shell/common/SingleInstance.h"

#include "platform/ipc/ProcessList.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

std::optional<int> CountRunningCopies(std::string_view program)
{
    const auto processes = ListProcesses();
    if (!processes)
        return std::nullopt;
    return int(std::count_if(processes->begin(), processes->end(), [&](const ProcessEntry& process) {
        return IsProgramNamed(process.programName, program) && IsInThisSession(process.pid);
    }));
}

std::optional<std::vector<BYTE>> DocumentPathPayload(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    // The running copy has its own current folder.
    const QByteArray bytes = QFileInfo(path).absoluteFilePath().toUtf8();
    // Bytes count here, not characters: "ü" takes two. Exactly 256 bytes still fit.
    if (bytes.size() > qsizetype(kCopyDataBufferBytes))
        return std::nullopt;
    return std::vector<BYTE>(bytes.begin(), bytes.end());
}

QString DocumentPathFromPayload(std::span<const BYTE> payload)
{
    // Without a zero byte the search stops at the payload's end, so no terminator is needed.
    const auto end = std::find(payload.begin(), payload.end(), BYTE(0));
    return QString::fromUtf8(reinterpret_cast<const char*>(payload.data()), end - payload.begin());
}

bool IsReadableFile(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}
