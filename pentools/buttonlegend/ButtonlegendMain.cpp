// The button legend program: one running copy; the hidden window other programs find, and the
// panel it acts on, until WM_CLOSE ends the program.
#include "pentools/buttonlegend/CButtonlegendDlg.h"
#include "pentools/common/PenToolLanguages.h"
#include "pentools/common/PenToolProcess.h"
#include "whiteboard/shell/common/ProgramMain.h"

int main(int argc, char** argv)
{
    const ProgramSetup setup{QStringLiteral("buttonlegend"), &PenToolLanguageTable()};
    return suite_program_main(argc, argv, setup, [](ProgramContext&) {
        const PenToolFolders folders = FindPenToolFolders();
        if (AnotherCopyRuns("buttonlegend"))
            return 0;
        CButtonlegendDlg panel(folders);
        CButtonlegendDlg hidden(folders, &panel);
        if (!hidden.Create())
            return 1;
        panel.DoModal();
        hidden.DestroyWindow();
        return 0;
    });
}
