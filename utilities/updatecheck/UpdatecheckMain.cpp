// updatecheck: one copy per session (the named mutex); a start that finds an updater window
// hands it the file it was given and ends; otherwise the update dialog in the user's language
// until OK, Close or its close box ends it.
#include "platform/ipc/NamedMutex.h"
#include "platform/ipc/WindowLookup.h"
#include "utilities/updatecheck/CLxUpdateDialog.h"
#include "whiteboard/shell/common/LanguageTable.h"
#include "whiteboard/shell/common/ProgramMain.h"

#include <QString>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

constexpr DWORD kHandOverTimeoutMs = 5000;

// An updater window already there takes the named file, if it can be read: its path in UTF-16
// without a terminator. True when that window was there (this start then ends).
bool HandOverToRunningUpdater(int argc, char** argv)
{
    const std::optional<WindowAddress> updater = FindWindowEndpoint(std::nullopt, u"Software Updater");
    if (!updater)
        return false;
    if (argc < 2 || !std::ifstream(argv[1]).is_open())
        return true;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const auto* bytes = reinterpret_cast<const BYTE*>(path.utf16());
    const std::vector<BYTE> payload(bytes, bytes + path.size() * 2);
    SendCopyData(*updater, 0, payload, kHandOverTimeoutMs);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const NamedMutex mutex(u"Quor+updatecheck");
    if (mutex.AlreadyExists())
        return 0;
    if (HandOverToRunningUpdater(argc, argv))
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
