// The document-camera viewer: one copy per session, its windows and camera, the event loop
// until the main dialog's Close, then the exit.
#include "viewer/CCamviewerApp.h"
#include "viewer/ViewerRules.h"
#include "viewer/ViewerWindows.h"
#include "whiteboard/shell/common/ProgramMain.h"
#include "whiteboard/shell/controls/ControlsForm.h"

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onTerminate(int)
{
    const char byte = 1;
    [[maybe_unused]] auto written = write(signalPipe[1], &byte, 1);
}

// A logout or kill ends the viewer as its Close does, from the loop.
void quitOnTermination(QApplication& application, viewer::CCamviewerApp& app)
{
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [&app] {
        char byte;
        [[maybe_unused]] auto read = ::read(signalPipe[0], &byte, 1);
        app.Quit();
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
    const ProgramSetup setup{
        .name = QStringLiteral("camviewer"), .languages = &viewer::ViewerLanguageTable()};
    return suite_program_main(argc, argv, setup, [](ProgramContext& context) {
        QApplication::setQuitOnLastWindowClosed(false);
        ControlsForm::Use(ControlsForm::Program::Viewer);
        viewer::CCamviewerApp app(viewer::MakeViewerWindows);
        // Before the windows show: a signal then is answered once the loop runs.
        quitOnTermination(context.application, app);
        switch (app.InitInstance()) {
        case viewer::CCamviewerApp::StartResult::EndProcess:
            return 0;
        case viewer::CCamviewerApp::StartResult::Failed:
            app.ExitInstance();
            return 1;
        case viewer::CCamviewerApp::StartResult::Run:
            break;
        }
        app.Run();
        app.ExitInstance();
        return 0;
    });
}
