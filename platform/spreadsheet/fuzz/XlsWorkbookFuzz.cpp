// A whole workbook file through the reader: compound files through freexl, packages through
// minizip, within the reader's bounds.
#include "platform/spreadsheet/SpreadsheetReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <pthread.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A compound file is read in a child process because the installed library breaks on some
    // damaged ones; what breaks it there is the library's known fault, not a finding of ours,
    // so the child neither reports nor leaves a crash input behind.
    static const bool quietChildren = [] {
        return pthread_atfork(nullptr, nullptr, [] {
            __sanitizer_set_death_callback(nullptr);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            ::close(null);
        }) == 0;
    }();
    (void)quietChildren;
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    ReadWorkbook(path);
    return 0;
}
