// enhancesetup: the image-enhance dialog, run modally until it closes.
#include "utilities/enhancesetup/CEnhancesetupDlg.h"
#include "whiteboard/shell/common/GeneralKey.h"
#include "whiteboard/shell/common/ProgramMain.h"

#include <filesystem>

int main(int argc, char** argv)
{
    return suite_program_main(argc, argv, {.name = QStringLiteral("enhancesetup")}, [](ProgramContext&) {
        // The suite's own key names the install folder; without it the current folder serves.
        std::error_code error;
        std::filesystem::path folder = std::filesystem::current_path(error);
        if (const auto location = ReadInstallLocation(kSuiteGeneralKey)) {
            folder = *location;
            std::filesystem::current_path(folder, error);
        }
        CEnhancesetupDlg dialog(folder);
        dialog.DoModal();
        return 0;
    });
}
