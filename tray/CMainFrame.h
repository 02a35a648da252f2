#pragma once
// The tray launcher's hidden frame, titled "DongleReceiver": the tray icon's owner, the
// receiver of the menu's commands (also as WM_COMMAND from other processes, the path the menu
// takes) and of the process timers 370 and 2417.

#include "platform/ui/CWnd.h"
#include "tray/CSystemTray.h"

class CQuor_StartupApp;

class CMainFrame : public CWnd {
public:
    static constexpr const char* kClassName = "QuorStartupMainFrame";
    static constexpr const char* kTitle = "DongleReceiver";
    // Copy data from other programs is read into a buffer of this size.
    static constexpr size_t kCopyDataBytes = 1024;

    explicit CMainFrame(CQuor_StartupApp& app);
    ~CMainFrame() override;

    // The hidden frame under its class and title.
    bool CreateFrame();

    CSystemTray& TrayIcon() { return m_TrayIcon; }

    // The pen receiver's state, as the pen bridge keeps it.
    bool m_bReceiverOpen = false;
    bool m_bTeacherPenAlive = false;
    int m_nReceiverKind = 0;

    void LaunchButtonLegend();
    void NotifyControlClose();

protected:
    int OnCreate() override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnWhiteboard(const char* mode);
    void OnStartFromInstallFolder(UINT command);
    void OnCalculator();
    void OnKeyboard();
    void OnButtonLegend();
    void OnUpdateCheck();
    void OnExit();

    CQuor_StartupApp& m_app;
    CSystemTray m_TrayIcon;
};
