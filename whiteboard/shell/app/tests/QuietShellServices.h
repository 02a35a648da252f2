#pragma once
// Shell services for tests of the application object without documents, and a base for tests
// that record start-up's choices: every operation does nothing here (a file "opens"). The
// program's services are `DocumentShellServices`, which fills every operation.

#include "whiteboard/shell/app/ShellServices.h"

class QuietShellServices : public ShellServices {
public:
    bool OpenDocumentFile(const QString&) override { return true; }
    void NewDocument() override { }
    void EnterDesktopMode() override { }
    void RefreshToolPanels() override { }
    void ShowRegionCapture() override { }
    void InsertScreenImage(bool) override { }
    void InsertPictureFile(const QString&) override { }
    void InsertVideoFile(const QString&) override { }
    void ShowAnnotationRecordPanel() override { }
    void SelectCameraTool() override { }
    void ShowWelcomeDialog() override { }
    void AttachMainFrame(CQuorNoteApp&, CMainFrame&) override { }
    void DetachMainFrame(CMainFrame&) override { }
    void ExitInstance() override { }
    void SwitchToolPanel(int /*toolNumber*/) override { }
    void EndTextEditing() override { }
    void ForwardMessageToCurrentView(MSG*) override { }
    void RefreshTemplateList() override { }
    void ReloadPanelTexts() override { }
};
