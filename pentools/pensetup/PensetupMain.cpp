// The teacher-pen setting program: a second start brings the open dialog to the front.
#include "pentools/common/PenToolLanguages.h"
#include "pentools/common/PenToolProcess.h"
#include "pentools/pensetup/CPensetupDlg.h"
#include "support/strings/LocalText.h"
#include "whiteboard/shell/common/ProgramMain.h"

int main(int argc, char** argv)
{
    const ProgramSetup setup{QStringLiteral("pensetup"), &PenToolLanguageTableEnglishVariants()};
    return suite_program_main(argc, argv, setup, [](ProgramContext&) {
        const PenToolFolders folders = FindPenToolFolders();
        // The error-code overload keeps a failed folder creation from throwing; the dialog still
        // opens.
        std::error_code error;
        std::filesystem::create_directories(folders.documents, error);
        // The window search goes by localised title and comes first, so an open dialog is raised.
        // The process check after it catches a copy whose window was not found, and this start
        // ends quietly.
        if (BringWindowToFront(LocalText(u"QuorStelkSetting", u"DlgTitle", u"Teacher Pen Setting")))
            return 0;
        if (AnotherCopyRuns("pensetup"))
            return 0;
        CPensetupDlg dialog(folders);
        dialog.DoModal();
        return 0;
    });
}
