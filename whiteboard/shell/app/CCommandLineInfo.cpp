/*
 * Reads the start arguments in one pass from left to right into a shell command, two run flags and
 * one document path. A later command option replaces an earlier one.
 */
#include "whiteboard/shell/app/CCommandLineInfo.h"

#include <QDir>

namespace {

bool is(const QString& option, const char* name)
{
    return option.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

void CCommandLineInfo::ParseArguments(const QStringList& arguments, const QString& startFolder)
{
    for (const QString& argument : arguments) {
        // A lone "-" is too short to be an option and counts as a document path.
        if (argument.size() > 1 && argument.startsWith(u'-')) {
            const QString option = argument.mid(1);
            if (is(option, "pt"))
                m_nShellCommand = FilePrintTo;
            else if (is(option, "p"))
                m_nShellCommand = FilePrint;
            else if (is(option, "Unregister") || is(option, "Unregserver"))
                m_nShellCommand = AppUnregister;
            else if (is(option, "RegServer"))
                m_nShellCommand = AppRegister;
            else if (is(option, "dde"))
                m_nShellCommand = FileDDE;
            else if (is(option, "Embedding"))
                m_bRunEmbedded = true;
            else if (is(option, "Automation"))
                m_bRunAutomated = true;
            continue;
        }
        if (!m_strFileName.isEmpty())
            continue;
        m_strFileName = startFolder.isEmpty() ? argument : QDir(startFolder).absoluteFilePath(argument);
        // Only the default command becomes FileOpen, so "-p a" and "a -p" both end as FilePrint
        // with the path a.
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileOpen;
    }
}
