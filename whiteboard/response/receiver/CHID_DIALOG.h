#pragma once
// The pen-receiver dialog: the receiver object, run on a thread of its own with a Qt event loop
// and no window (DoModal until EndModalLoop). The receiver's raw input reaches it there; each
// report is sorted by its kind: motion and pen status are posted to the menu panel, the
// teacher pen's speed and buttons are handled here, every other report is sent to the menu
// panel (the thread waits). A 1000 ms timer switches the second pen model's custom teacher-pen
// buttons by the program in front; the tray launcher takes the receiver over (9037) and gives
// it back (9036).
//
// The receiver object has no locks: it is only used on the dialog's thread. OpenReceiver and
// OnReceiverLost called from another thread are queued to it; other threads' work goes
// through Send, which waits with a limit.

#include "pen/QuorPlus_HID.h"
#include "platform/hid/RawInputWindow.h"
#include "whiteboard/response/receiver/ReceiverCommands.h"

#include <QString>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace hid {
class Clock;
class RawInputHub;
} // namespace hid
class QObject;
class QTimer;
class ReceiverDialogHost;
struct PenReport;
struct HID_DEVICE;

// ReceiverPresent: 1 while a pen receiver is open.
extern std::atomic<int> g_bReceiverOpen;

class CHID_DIALOG : public hid::RawInputWindow {
public:
    static constexpr DWORD kAutoDetectMs = 1000;
    // The receiver settles this long after an opening before it is put in standby.
    static constexpr DWORD kSettleMs = 2000;
    // The hand-over text's buffer, its terminating zero included.
    static constexpr size_t kHandOverBytes = 256;
    enum CustomButtons { kCustomButtonsUnknown = -1, kCustomButtonsOff = 1, kCustomButtonsOn = 2 };

    // userFolder: the boardapp folder in Documents (SystemSetting.ini); installFolder holds the
    // template copied there when missing.
    CHID_DIALOG(
        ReceiverDialogHost& host, std::filesystem::path userFolder, std::filesystem::path installFolder);
    ~CHID_DIALOG() override;

    // On the receiver thread: the setting read and the receiver opened, then the loop until
    // EndModalLoop; answers its result. The timer stops and the receiver closes before it returns.
    int DoModal();
    // Any thread; also before DoModal began.
    void EndModalLoop(int result);
    bool IsRunning() const { return m_bRunning; }

    // Runs work on the dialog's thread and waits at most limitMs for it; false when the loop
    // does not run or did not get to it in time (the work then runs later, or never: it must
    // hold nothing of the caller's by reference). On the dialog's thread it runs at once; on
    // the UI thread the work sent to that thread meanwhile (the receiver's reports) runs.
    bool Send(std::function<void()> work, DWORD limitMs);

    // The commands 9036 and 9037.
    void OnCommand(UINT id);

    void ReadAutoDetectSetting();
    // 1 when the receiver opened.
    int OpenReceiver();
    void OnReceiverLost();
    void OnResumeReceiver();
    void OnHandOverReceiver();
    // The auto-detect timer's tick; timerId: the timer that fired.
    void OnAutoDetectTimer(UINT timerId);
    // The report filter: TRUE when the report was decoded.
    BOOL PreTranslateMessage(hid::HRAWINPUT input);

    QuorPlus_HID& Receiver() { return m_hid; }
    int AutoDetect() const { return m_nAutoDetect; }
    int CustomButtonState() const { return m_nCustomButtonState; }
    int ProductVersion() const { return m_nProductVersion; }
    // 0 while none runs.
    UINT AutoDetectTimer() const { return m_nAutoDetectTimer; }

    void OnRawInput(hid::HRAWINPUT input) override;
    void OnDeviceRemoved(const std::string& path) override;

private:
    bool OnDialogThread() const;
    void Post(std::function<void()> work);
    void RunPosted();
    void CloseDeviceList();
    void StartAutoDetectTimer();
    void KillTimer(UINT timerId);
    void KillAutoDetectTimer();
    void HandleTeacherPen(ReceiverEventKind kind);
    void HandleMotion(const PenReport& report);
    void SendToMenuPanel(const PenReport& report);

    ReceiverDialogHost& m_host;
    const std::filesystem::path m_userFolder;
    const std::filesystem::path m_installFolder;

    // What the receiver object reports through and waits on (the services current when made).
    hid::RawInputHub* m_pRawInput;
    hid::Clock* m_pClock;
    QuorPlus_HID m_hid;
    HID_DEVICE* m_pDeviceHandle = nullptr;
    HID_DEVICE* m_pDevices = nullptr;
    ULONG m_nDevices = 0;
    UINT m_nAutoDetectTimer = 0;
    int m_nCustomButtonState = 0;
    std::array<BYTE, 1024> m_LastButtonTable;
    int m_nAutoDetect = 0;
    int m_nProductVersion = -1;

    // The auto-detect timers by id, on the dialog's thread; a killed one is deleted outside
    // its own tick.
    std::map<UINT, std::unique_ptr<QTimer>> m_timers;
    std::vector<std::unique_ptr<QTimer>> m_killedTimers;
    UINT m_nNextTimerId = 1;

    std::mutex m_mutex;
    std::deque<std::function<void()>> m_work;
    QObject* m_pContext = nullptr; // the loop's, while it runs
    bool m_bDrainPosted = false;
    bool m_bEnd = false;
    int m_nResult = 0;
    std::thread::id m_loopThread;
    std::atomic<int> m_bRunning{0};
};

// The hand-over text "QuorPlusMainFrmCls:<class>" in UTF-8 with its terminating zero, cut to
// kHandOverBytes on a character boundary.
std::vector<BYTE> HandOverPayload(const QString& mainFrameClass);

// The level (1, 2, 3) of a receiver's mouse speed (3, 10, 14); -1 for any other speed.
int PointerSpeedLevelOf(int speed);
