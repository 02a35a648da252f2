// The button setup program: one running copy, then the dialog until it closes.
#include "classdb/DbMessage.h"
#include "pentools/buttonsetup/CButtonsetupDlg.h"
#include "pentools/common/PenToolLanguages.h"
#include "pentools/common/PenToolProcess.h"
#include "platform/ui/MessageBox.h"
#include "whiteboard/shell/common/ProgramMain.h"
#include "whiteboard/shell/common/SingleInstance.h"

int main(int argc, char** argv)
{
    const ProgramSetup setup{QStringLiteral("buttonsetup"), &PenToolLanguageTable()};
    return suite_program_main(argc, argv, setup, [](ProgramContext&) {
        const PenToolFolders folders = FindPenToolFolders();
        if (AnotherCopyRuns("buttonsetup"))
            return 0;
        const auto legends = CountRunningCopies("buttonlegend");
        // The database wrapper's messages: a caption of their own, else the program's.
        DataAccess::SetMessageHandler([](const QString& text, const QString& caption) {
            if (caption.isEmpty())
                AfxMessageBox(text, MB_OK);
            else
                MessageBox(nullptr, text, caption, MB_OK);
        });
        CButtonsetupDlg dialog(folders, legends && *legends > 0);
        dialog.DoModal();
        return 0;
    });
}
