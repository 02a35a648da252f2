// The whiteboard program: start-up, the event loop until the main frame is closed (or the
// session ends the program), then the exit sequence.
#include "canvas/archive/DocumentBudget.h"
#include "platform/ui/CDialog.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/common/ProgramMain.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};
// Set once the event loop of main runs: before that the program is still starting, and a
// dialog open then runs the only loop there is.
bool mainLoopRunning = false;

// Ends a modal dialog or message box as its Cancel or close box would; one that ignores its
// close box (a question without a way out, a panel that keeps Esc) is ended all the same.
void endModal(QWidget* modal)
{
    const QPointer<QWidget> window(modal);
    window->close();
    if (!window || !window->isVisible())
        return;
    if (auto* dialog = qobject_cast<QDialog*>(window.data()))
        dialog->reject();
    else if (auto* ours = dynamic_cast<CDialog*>(CWnd::FromWidget(window)))
        ours->EndDialog(int(IDCANCEL));
    else
        window->hide();
}

// The exit destroys the panels, so it waits until the menus and dialogs open on the stack have
// ended: it ends them one by one and runs at the top loop (start-up and the waits in progress
// end by themselves). A dialog that will not end is given two seconds; then the program ends
// without its exit steps, as running them under a dialog still on the stack would free its
// windows twice.
void endSessionWhenUnwound(CQuorNoteApp& app, int triesLeft = 200)
{
    if (mainLoopRunning && QThread::currentThread()->loopLevel() <= 1) {
        app.EndSession();
        return;
    }
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        --triesLeft;
    } else if (QWidget* modal = QApplication::activeModalWidget()) {
        endModal(modal);
        --triesLeft;
    }
    if (triesLeft <= 0) {
        std::fprintf(stderr, "boardapp: a dialog did not close; the program ends without its exit\n");
        std::_Exit(0);
    }
    QTimer::singleShot(10, [&app, triesLeft] { endSessionWhenUnwound(app, triesLeft); });
}

void onTerminate(int)
{
    // A document being read gives up at its next page, so the loop below gets to the backups.
    DocumentBudget::CancelEveryRead();
    const char byte = 1;
    [[maybe_unused]] auto written = write(signalPipe[1], &byte, 1);
}

// A logout or kill cannot wait for the save questions: the modified documents go into their
// backup copies at once, whatever is open, and the program then ends through the exit sequence.
void exitOnTermination(QApplication& application, CQuorNoteApp& app)
{
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [&app] {
        char byte;
        [[maybe_unused]] auto read = ::read(signalPipe[0], &byte, 1);
        app.WriteBackupCopies();
        endSessionWhenUnwound(app);
    });
    struct sigaction action { };
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    // The whiteboard picks its string file within its own start-up steps, after the language
    // setting is read, so the shared start-up is given no table.
    return suite_program_main(argc, argv, {.name = QStringLiteral("boardapp")}, [](ProgramContext& context) {
        QApplication::setQuitOnLastWindowClosed(false);
        CQuorNoteApp app;
        exitOnTermination(context.application, app);
        switch (app.InitInstance(QApplication::arguments().mid(1))) {
        case CQuorNoteApp::StartResult::EndProcess:
            return 0;
        case CQuorNoteApp::StartResult::Failed:
            app.ExitInstance();
            return 1;
        case CQuorNoteApp::StartResult::Run:
            break;
        }
        QTimer::singleShot(0, [] { mainLoopRunning = true; });
        // The exit itself ends the loop; after a loop ended otherwise it still runs once.
        const int exitCode = QApplication::exec();
        app.ExitInstance();
        return exitCode;
    });
}
