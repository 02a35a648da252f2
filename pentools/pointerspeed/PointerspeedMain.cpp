// The pointer speed program: one running copy, then the dialog until it closes. The
// whiteboard's numeric argument is not read.
#include "pentools/common/PenToolLanguages.h"
#include "pentools/common/PenToolProcess.h"
#include "pentools/pointerspeed/CPointerspeedDlg.h"
#include "whiteboard/shell/common/ProgramMain.h"

int main(int argc, char** argv)
{
    const ProgramSetup setup{QStringLiteral("pointerspeed"), nullptr};
    return suite_program_main(argc, argv, setup, [](ProgramContext&) {
        if (AnotherCopyRuns("pointerspeed"))
            return 0;
        CPointerspeedDlg dialog(FindPenToolFolders());
        dialog.DoModal();
        return 0;
    });
}
