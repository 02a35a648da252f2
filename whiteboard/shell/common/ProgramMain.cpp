/*
 * Brings a program from main to its own run function: environment and fonts first, then the Qt
 * application, message boxes, dialog log, install folder and string file. The context handed to
 * run refers to the application on this stack, so it is valid only until run returns.
 */
#include "whiteboard/shell/common/ProgramMain.h"

#include "platform/base/ModulePath.h"
#include "platform/ui/ProgramFonts.h"
#include "support/strings/Langtable.h"
#include "support/strings/StringTableBoxes.h"
#include "whiteboard/shell/common/GeneralKey.h"
#include "whiteboard/shell/common/UserFolders.h"

#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// An event filter on the application, so it sees the events of its widgets without their help. It
// returns false in each case, which lets the dialog handle its own Show event as usual.
class ModalDialogLog : public QObject {
public:
    ModalDialogLog(QString path, QObject* owner)
        : QObject(owner)
        , path_(std::move(path))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Show || !widget || !widget->isWindow()
            || widget->windowModality() == Qt::NonModal)
            return false;
        QFile log(path_);
        if (log.open(QIODevice::Append | QIODevice::WriteOnly))
            log.write((widget->windowTitle() + u'\n').toUtf8());
        // The widget is the timer's context, so the call lapses if the dialog is destroyed within
        // the 300 ms; one already hidden by then is not closed again.
        QTimer::singleShot(300, widget, [window = QPointer<QWidget>(widget)] {
            if (window && window->isVisible())
                window->close();
        });
        return false;
    }

private:
    QString path_;
};

std::filesystem::path installFolder()
{
    if (const auto location = ReadInstallLocation())
        return *location;
    return executablePath().parent_path();
}

} // namespace

void LogModalDialogs(QApplication& application)
{
    const char* path = std::getenv("SUITE_DIALOG_LOG");
    // The application is the filter's parent and deletes it.
    if (path && *path)
        application.installEventFilter(new ModalDialogLog(QString::fromLocal8Bit(path), &application));
}

bool UseLangPathFile(const std::filesystem::path& documentsFolder)
{
    std::ifstream file(documentsFolder / "LangPath.ini");
    std::string path;
    if (!file || !std::getline(file, path))
        return false;
    // getline drops the line feed but keeps the carriage return of a CRLF file, so "a.ini \r"
    // becomes "a.ini" here.
    while (!path.empty() && (path.back() == '\r' || path.back() == '\n' || path.back() == ' '))
        path.pop_back();
    // The whiteboard writes the path as UTF-8.
    const QString named = QString::fromUtf8(path.data(), qsizetype(path.size()));
    // The length is counted in UTF-16 units. These tests come before the switch, so a false result
    // leaves the current string file as it was.
    if (named.isEmpty() || !QFile::exists(named) || named.size() > 255)
        return false;
    zynSetiniFileName(reinterpret_cast<const char16_t*>(named.utf16()));
    return true;
}

int suite_program_main(
    int argc, char** argv, const ProgramSetup& setup, const std::function<int(ProgramContext&)>& run)
{
    // The environment is set here, before any thread runs: a change while another thread reads
    // it (the JPEG library does for each decoder) can free what that thread reads. The DNS-SD
    // library's notice that a program uses it is not for our users.
    setenv("AVAHI_COMPAT_NOWARN", "1", 0);
    ProgramFonts::UseImageFontSetup(executablePath().parent_path());
    QApplication application(argc, argv);
    QApplication::setApplicationName(setup.name);
    ProgramFonts::UseDialogFont();
    zynUseWindowMessageBoxes();
    LogModalDialogs(application);
    ProgramContext context{application, installFolder()};
    // The table's pick runs when LangPath.ini is not wanted or not usable, and only if the program
    // gave a table.
    if (!(setup.readLangPath && UseLangPathFile(MyDocumentsFolder() / "boardapp")) && setup.languages)
        setup.languages->Pick();
    return run(context);
}
