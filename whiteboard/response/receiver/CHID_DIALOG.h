#pragma once
// The pen-receiver dialog: the receiver object and its connection, run modally on the
// receiver thread. Its loop polls for the receiver every 1000 ms while the whiteboard owns it,
// parses each raw-input report of the receiver and hands it on (ReceiverDialogHost), and runs
// the work other threads send it, so that the receiver object is only ever used on this
// thread (it has no locks).
//
// A report to the menu panel carries the event kind in the low byte of its lParam and the
// pen in the next one.

#include "pen/QuorPlus_HID.h"
#include "platform/hid/RawInputWindow.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class ReceiverDialogHost;
struct HID_DEVICE;
namespace hid {
class RawInputHub;
}

// Commands of the dialog: poll for the receiver again, or leave it to the tray.
inline constexpr UINT ID_RECEIVER_RESUME_POLLING = 9036;
inline constexpr UINT ID_RECEIVER_HAND_OVER = 9037;

// 1 while a pen receiver is open.
extern std::atomic<int> g_bReceiverOpen;

class CHID_DIALOG : public hid::RawInputWindow {
public:
    static constexpr DWORD kPollMs = 1000;

    explicit CHID_DIALOG(ReceiverDialogHost& host);
    ~CHID_DIALOG() override;

    // The modal loop on the calling thread until EndModalLoop; answers its result. The
    // receiver is closed before it returns.
    int DoModal();
    // Any thread.
    void EndModalLoop(int result);
    bool IsRunning() const { return m_bRunning; }

    // Runs work on the dialog's thread and waits at most limitMs for it; false when the loop
    // does not run or did not get to it in time (the work then runs later, or never: it must
    // hold nothing of the caller's by reference).
    bool Send(std::function<void()> work, DWORD limitMs);
    // The commands 9036 and 9037, on the dialog's thread.
    void OnCommand(UINT id);

    // On the dialog's thread.
    int OpenReceiver();
    void OnReceiverLost();
    QuorPlus_HID& Receiver() { return m_hid; }

    void OnRawInput(hid::HRAWINPUT input) override;
    void OnDeviceRemoved(const std::string& path) override;

private:
    void Post(std::function<void()> work);
    void PollForReceiver();
    void HandleReport(hid::HRAWINPUT input);
    bool HandleTeacherPen(ReceiverEventKind kind);
    void CloseDevices();

    ReceiverDialogHost& m_host;
    QuorPlus_HID m_hid;
    hid::RawInputHub* m_pRawInput; // the one the receiver object reports through
    HID_DEVICE* m_pDevices = nullptr;
    ULONG m_nDevices = 0;
    bool m_bPolling = true;
    std::atomic<int> m_bRunning{0};

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_work;
    bool m_bEnd = false;
    int m_nResult = 0;
};

// The level (1, 2, 3) of a receiver's mouse speed (3, 10, 14); -1 for any other speed.
int PointerSpeedLevelOf(int speed);
