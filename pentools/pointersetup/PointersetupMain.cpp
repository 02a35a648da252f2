// The pointer setup program: the named mutex keeps one copy; a second start brings the first
// dialog to the front.
#include "pentools/common/PenToolLanguages.h"
#include "pentools/common/PenToolProcess.h"
#include "pentools/pointersetup/CPointersetupDlg.h"
#include "platform/ipc/NamedMutex.h"
#include "support/strings/LocalText.h"
#include "whiteboard/shell/common/ProgramMain.h"

int main(int argc, char** argv)
{
    const ProgramSetup setup{QStringLiteral("pointersetup"), &PenToolLanguageTableEnglishVariants()};
    return suite_program_main(argc, argv, setup, [](ProgramContext&) {
        const PenToolFolders folders = FindPenToolFolders();
        const NamedMutex running(u"Quor+-pointersetup");
        if (running.AlreadyExists()) {
            BringWindowToFront(LocalText(u"pointersetup", u"DlgTitle", u"Pointer Setting"));
            return 0;
        }
        CPointersetupDlg dialog(folders);
        dialog.DoModal();
        return 0;
    });
}
