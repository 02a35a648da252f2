#pragma once
// Shell services for tests that record only start-up's choices: what a frame, the exit, the
// tools and the texts ask of the services does nothing here. The program's services are
// `DocumentShellServices`, which fills every operation.

#include "whiteboard/shell/app/ShellServices.h"

class QuietShellServices : public ShellServices {
public:
    void AttachMainFrame(CQuorNoteApp&, CMainFrame&) override { }
    void DetachMainFrame(CMainFrame&) override { }
    void ExitInstance() override { }
    void SwitchToolPanel(int /*toolNumber*/) override { }
    void EndTextEditing() override { }
    void ForwardMessageToCurrentView(MSG*) override { }
    void RefreshTemplateList() override { }
    void ReloadPanelTexts() override { }
};
