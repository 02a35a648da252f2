// The second pen's legend program: one running copy, the legend until it is closed.
#include "pentools/common/PenToolLanguages.h"
#include "pentools/common/PenToolProcess.h"
#include "pentools/penlegend/CPenlegendDlg.h"
#include "whiteboard/shell/common/ProgramMain.h"

int main(int argc, char** argv)
{
    const ProgramSetup setup{QStringLiteral("penlegend"), &PenToolLanguageTableEnglishVariants()};
    return suite_program_main(argc, argv, setup, [](ProgramContext&) {
        const PenToolFolders folders = FindPenToolFolders();
        std::error_code error;
        std::filesystem::create_directories(folders.documents, error);
        if (AnotherCopyRuns("penlegend"))
            return 0;
        CPenlegendDlg legend(folders);
        legend.DoModal();
        return 0;
    });
}
