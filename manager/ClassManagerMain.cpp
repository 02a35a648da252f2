// The class manager: one copy, on a working copy of the class database, until its main
// dialog closes.
#include "manager/CClassmanagerApp.h"
#include "whiteboard/shell/common/ProgramMain.h"
#include "whiteboard/shell/common/UserFolders.h"

int main(int argc, char** argv)
{
    const ProgramSetup setup{.name = QStringLiteral("classmanager"), .languages = &WhiteboardLanguageTable()};
    return suite_program_main(argc, argv, setup, [](ProgramContext& context) {
        CClassmanagerApp app;
        return app.Run(QString::fromStdU16String(context.installFolder.u16string()), WhiteboardFolder());
    });
}
