#pragma once
// The tray launcher's hidden frame, titled "DongleReceiver": the tray icon's owner, the
// receiver of the menu's commands (also as WM_COMMAND from other processes, the path the menu
// takes) and of the process timers 370 and 2417.

#include "pen/QuorPlus_HID.h"
#include "platform/hid/RawInputWindow.h"
#include "platform/ui/CWnd.h"
#include "tray/CSystemTray.h"
#include "tray/PenButtonFunctions.h"

#include <array>
#include <memory>

class CHidReciverDlg;
class CQuor_StartupApp;

namespace hotplug {
struct DeviceNotice;
class DeviceWatch;
} // namespace hotplug

namespace hid {
class Clock;
class RawInputHub;
} // namespace hid

// The pen receiver's side lives in CMainFrameReceiver.cpp and CMainFramePenButtons.cpp.
class CMainFrame : public CWnd, public hid::RawInputWindow {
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

    // The frame's timers of the pen bridge.
    static constexpr UINT_PTR kReceiverSetUpTimer = 500;
    static constexpr UINT_PTR kAutoSwitchTimer = 1000;
    static constexpr UINT_PTR kTeacherPenTimer = 1;
    static constexpr UINT kTeacherPenAliveMs = 7200;
    // Copy-data codes.
    static constexpr ULONG_PTR kButtonFunctionsCode = 6;
    static constexpr ULONG_PTR kPointerSpeedCode = 123;

    // The pen receiver's state.
    bool m_bReceiverOpen = false;
    bool m_bTeacherPenAlive = false;
    // 0 before it was read, the receiver's product version (1, 2) once read, -1 after closing.
    int m_nReceiverKind = 0;
    // -1 not set, 1 the second model's custom teacher-pen buttons off, 2 on.
    int m_nCustomButtonState = -1;
    // 1 to 3; 0 before the receiver reported one.
    int m_nPointerSpeedLevel = 0;
    // The class the whiteboard named for its main frame.
    QString m_strWhiteboardFrameClass;
    std::array<int, 6> m_nButtonFunction = tray::kDefaultButtonFunctions;
    // Where the synthesised input goes; null: the program's injector.
    hid::InputInjector* m_pInjector = nullptr;
    MediaPlayerHotkeys m_hotkeys{120, 119, 118};

    void LaunchButtonLegend();
    void NotifyControlClose();

    void OpenReceiver();
    void CloseReceiver();
    // The receiver tells its speed in a report of its own.
    void AskPointerSpeed();
    // The receiver's input and output collections can be found.
    bool ReceiverPresent();
    // A device came or went (on the frame's thread).
    BOOL OnDeviceChange(const hotplug::DeviceNotice& notice);
    void LoadButtonFunctions();
    void LoadMediaPlayerHotkeys();
    tray::ForegroundKind GetForegroundAppKind() const;
    void RunPenButtonFunction(signed char clicked);
    void OnStelkButtonEvent(int event);

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnCopyData(CWnd* from, const COPYDATASTRUCT* data) override;

    void OnRawInput(hid::HRAWINPUT input) override;
    void OnDeviceRemoved(const std::string& path) override;

private:
    void StartDeviceWatch();
    void HandleReport(hid::HRAWINPUT input);
    void OnReceiverSetUpTimer();
    // Closes the pen tools' legend and setting windows when the receiver goes.
    void CloseSettingWindows();
    void OnAutoSwitchTimer();
    void StartWhiteboardFromPen();
    void CyclePointerSpeed();
    void Inject(const std::vector<hid::INPUT>& inputs);

    void OnWhiteboard(const char* mode);
    void OnStartFromInstallFolder(UINT command);
    void OnCalculator();
    void OnKeyboard();
    void OnButtonLegend();
    void OnUpdateCheck();
    void OnExit();

    CQuor_StartupApp& m_app;
    CSystemTray m_TrayIcon;
    QuorPlus_HID m_hid;
    HID_DEVICE* m_pDevices = nullptr;
    ULONG m_nDevices = 0;
    // The hub the receiver object reports through.
    hid::RawInputHub* m_pRawInput = nullptr;
    tray::SlideShowToggle m_buttonSlideShow;
    tray::SlideShowToggle m_stelkSlideShow;
    bool m_bInjectionRefusedSaid = false;
    std::unique_ptr<CHidReciverDlg> m_pReceiverDialog;
    std::unique_ptr<hotplug::DeviceWatch> m_deviceWatch;
};
