// updatecheck: one copy per session (the named mutex); the update dialog in the user's
// language until OK, Close or its close box ends it.
#include "platform/ipc/NamedMutex.h"
#include "utilities/updatecheck/CLxUpdateDialog.h"
#include "whiteboard/shell/common/LanguageTable.h"
#include "whiteboard/shell/common/ProgramMain.h"

#include <filesystem>

int main(int argc, char** argv)
{
    const NamedMutex mutex(u"Quor+updatecheck");
    if (mutex.AlreadyExists())
        return 0;
    const ProgramSetup setup{QStringLiteral("updatecheck"), &WhiteboardLanguageTable(), true};
    return suite_program_main(argc, argv, setup, [](ProgramContext& context) {
        std::error_code error;
        std::filesystem::current_path(context.installFolder, error);
        CLxUpdateDialog dialog(context.installFolder);
        if (!dialog.Create())
            return 1;
        if (dialog.ChecksAtStart())
            dialog.RunUpdateCheck();
        dialog.DoModal();
        return 0;
    });
}
