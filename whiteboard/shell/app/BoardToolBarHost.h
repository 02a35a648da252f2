#pragma once
// The floating tool bar's tools carried out on the running whiteboard: the tool number and
// its text-edit commit through the shell services (the path the menus use), the live camera
// picture through the main frame. The panels the other tools bring up are not built yet.

#include "whiteboard/shell/toolbar/ToolBarHost.h"

class CQuorNoteApp;

class BoardToolBarHost : public ToolBarHost {
public:
    explicit BoardToolBarHost(CQuorNoteApp& app)
        : m_app(app)
    {
    }
    void SwitchToolPanel(int toolNumber) override;
    void RunCommand(UINT id) override;
    void FlushChangedGraphics() override;
    void InsertLiveCameraPicture() override;
    void OpenSpecialTools() override;
    void OpenRecordPanel() override;
    bool StartGrs() override;
    bool StartMultipleInputs() override;
    void ShowOcrPanel() override;
    void ChooseOcrRangeMode() override;
    void EndOcrRangeMode() override;
    void RemoveOcrRangeSelectors() override;
    bool ReceiverButtonsUsable() override;
    CWnd* DockedTrashCan() override;

private:
    CQuorNoteApp& m_app;
};
