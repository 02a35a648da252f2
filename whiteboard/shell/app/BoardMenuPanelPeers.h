#pragma once
// The menu panel's peers in the running board: normal mode with the transparency panel put
// away, the capture panel, the pen-receiver dialog on its thread, and what the pen buttons
// read of the desktop. The class database opens and reloads through its holder; the panels
// that follow a change of classes wait for the voting work and the video control panel for
// the page browser's: each goes through its stand-in.

#include "whiteboard/shell/menu/MenuPanelPeers.h"

class CQuorNoteApp;

class BoardMenuPanelPeers : public MenuPanelPeers {
public:
    // How long a caller waits for the receiver thread to run its work.
    static constexpr DWORD kReceiverWaitMs = 2000;

    explicit BoardMenuPanelPeers(CQuorNoteApp& app)
        : app_(app)
    {
    }

    void EnterNormalMode() override;
    void ShowCapturePanel() override;
    void EnterDesktopMode() override;
    void ShowScreenRecordPanel() override;
    void SelectCameraTool() override;
    void OpenDocument(const QString& path) override;
    void NewDocument() override;
    void InsertPicture(const QString& path) override;
    void InsertVideo(const QString& path) override;
    bool ReceiverConnected() override;
    void SendReceiverCommand(UINT id) override;
    int GetMouseSpeed(int pen) override;
    void SetMouseSpeed(int pen, int speed) override;
    void OpenReceiver() override;
    void OpenManagementDatabase(const QString& path) override;
    void ReloadManagementDatabase() override;
    void ClassesChanged() override;
    // The suite's window list is the only one the program sees: a player window is found by
    // its title there.
    bool MediaPlayerActive() override;
    // The kind of the window in front (GetForegroundAppKind); where the display names none,
    // this program's own active window is the whiteboard and anything else another program.
    int ForegroundApp() override;
    bool VideoPanelVisible() override;
    void RunVideoPanelCommand(VideoPanelCommand command) override;

private:
    CQuorNoteApp& app_;
};
