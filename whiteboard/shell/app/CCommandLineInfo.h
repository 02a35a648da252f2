#pragma once
// The program's arguments read as the class library reads a command line: the first
// argument that is no option names a document to open; options start with "-" and are
// known by name without regard to case ("-Embedding", "-Automation", "-RegServer",
// "-Unregister", "-Unregserver", "-dde", "-p", "-pt"); unknown options are ignored. A path
// may start with "/" here, so "/" never starts an option. A relative document path is taken
// from the folder the program was started from, which start-up leaves for the install folder.

#include <QString>
#include <QStringList>

class CCommandLineInfo {
public:
    enum ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister };

    void ParseArguments(const QStringList& arguments, const QString& startFolder = {});

    ShellCommand m_nShellCommand = FileNew;
    QString m_strFileName;
    bool m_bRunEmbedded = false;
    bool m_bRunAutomated = false;
};
