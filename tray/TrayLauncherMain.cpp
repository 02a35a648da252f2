#include "tray/CQuor_StartupApp.h"
#include "whiteboard/shell/common/CompanionLauncher.h"
#include "whiteboard/shell/common/ProgramMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The program picks its string file itself, in its own start-up.
    const ProgramSetup setup{QStringLiteral("traylauncher"), nullptr, false};
    return suite_program_main(argc, argv, setup, [](ProgramContext& context) {
        CompanionLauncher launcher("traylauncher");
        CQuor_StartupApp app(launcher);
        if (const std::optional<int> ended = app.InitInstance())
            return *ended;
        // The program lives in the notification area: closing a window never ends it.
        context.application.setQuitOnLastWindowClosed(false);
        context.application.exec();
        return app.ExitInstance();
    });
}
