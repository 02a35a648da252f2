#include "whiteboard/response/receiver/CHID_DIALOG.h"

#include "pen/HID_DEVICE.h"
#include "platform/hid/HidServices.h"
#include "platform/hid/RawInputHub.h"
#include "whiteboard/response/receiver/ReceiverDialogHost.h"

#include <chrono>
#include <memory>

std::atomic<int> g_bReceiverOpen{0};

namespace {

constexpr BYTE kTeacherPen = 0;

} // namespace

CHID_DIALOG::CHID_DIALOG(ReceiverDialogHost& host)
    : m_host(host)
    , m_pRawInput(hid::CurrentHidServices().rawInput)
{
}

CHID_DIALOG::~CHID_DIALOG()
{
    CloseDevices();
}

int CHID_DIALOG::DoModal()
{
    {
        std::lock_guard lock(m_mutex);
        m_bEnd = false;
    }
    m_bRunning = 1;
    auto nextPoll = std::chrono::steady_clock::now();
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait_until(lock, nextPoll, [this] { return m_bEnd || !m_work.empty(); });
            if (m_bEnd)
                break;
            if (!m_work.empty()) {
                work = std::move(m_work.front());
                m_work.pop_front();
            }
        }
        if (work) {
            work();
            continue;
        }
        PollForReceiver();
        nextPoll = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPollMs);
    }
    CloseDevices();
    std::lock_guard lock(m_mutex);
    // Work that came too late is dropped with the loop.
    m_work.clear();
    m_bRunning = 0;
    return m_nResult;
}

void CHID_DIALOG::EndModalLoop(int result)
{
    std::lock_guard lock(m_mutex);
    m_nResult = result;
    m_bEnd = true;
    m_wake.notify_all();
}

void CHID_DIALOG::Post(std::function<void()> work)
{
    std::lock_guard lock(m_mutex);
    m_work.push_back(std::move(work));
    m_wake.notify_all();
}

bool CHID_DIALOG::Send(std::function<void()> work, DWORD limitMs)
{
    if (!m_bRunning)
        return false;
    struct Done {
        std::mutex mutex;
        std::condition_variable ran;
        bool finished = false;
    };
    auto done = std::make_shared<Done>();
    Post([done, work = std::move(work)] {
        work();
        std::lock_guard lock(done->mutex);
        done->finished = true;
        done->ran.notify_all();
    });
    std::unique_lock lock(done->mutex);
    return done->ran.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return done->finished; });
}

void CHID_DIALOG::OnCommand(UINT id)
{
    if (id == ID_RECEIVER_RESUME_POLLING) {
        m_bPolling = true;
        PollForReceiver();
    } else if (id == ID_RECEIVER_HAND_OVER) {
        m_bPolling = false;
        m_host.TellTrayTheMainFrameClass();
    }
}

void CHID_DIALOG::PollForReceiver()
{
    if (m_bPolling && !g_bReceiverOpen)
        OpenReceiver();
}

int CHID_DIALOG::OpenReceiver()
{
    CloseDevices();
    m_hid.FindAllHidDevices(&m_pDevices, &m_nDevices);
    HID_DEVICE* input = nullptr;
    HID_DEVICE* output = nullptr;
    if (!m_hid.GetDeviceHandel(0x60, 0xFF04, &input) || !m_hid.GetDeviceHandel(0x70, 0xFF05, &output)) {
        CloseDevices();
        return 0;
    }
    m_hid.RegisterReceiver(this, input, output);
    m_hid.HIDGetProductVersion();
    g_bReceiverOpen = 1;
    m_host.ReceiverOpenChanged(true);
    return 1;
}

void CHID_DIALOG::OnReceiverLost()
{
    CloseDevices();
}

void CHID_DIALOG::CloseDevices()
{
    if (m_pRawInput)
        m_pRawInput->UnregisterWindow(this);
    if (m_pDevices) {
        m_hid.CloseHidDevicesEX(m_pDevices, m_nDevices);
        m_hid.ReleaseHIDDevicesHolder(m_pDevices);
        m_pDevices = nullptr;
        m_nDevices = 0;
    }
    if (g_bReceiverOpen.exchange(0))
        m_host.ReceiverOpenChanged(false);
}

void CHID_DIALOG::OnRawInput(hid::HRAWINPUT input)
{
    Post([this, input] { HandleReport(input); });
}

void CHID_DIALOG::OnDeviceRemoved(const std::string&)
{
    Post([this] { OnReceiverLost(); });
}

void CHID_DIALOG::HandleReport(hid::HRAWINPUT input)
{
    const ReceiverEventKind kind = m_hid.GetHIDData(input);
    if (kind == ReceiverEventKind::Nothing)
        return;
    BYTE pen = 0;
    m_hid.GetCurrentPenID(&pen);
    if (pen == kTeacherPen && HandleTeacherPen(kind))
        return;
    m_host.PostReport(LPARAM(BYTE(kind)) | LPARAM(pen) << 8);
}

bool CHID_DIALOG::HandleTeacherPen(ReceiverEventKind kind)
{
    switch (kind) {
    case ReceiverEventKind::ClickedButton:
        if (m_host.VideoPanelVisible() || !m_host.TrayHoldsReceiver())
            m_host.DoPenButtonFunction(m_hid.GetHIDPenClickedButton(kTeacherPen));
        return true;
    case ReceiverEventKind::StelkButtonEvent:
        if (!m_host.TrayHoldsReceiver())
            m_host.SendPresentationKey(m_hid.GetHIDStelkButtonEvent(kTeacherPen));
        return true;
    case ReceiverEventKind::PenStatus:
        m_host.TeacherPenSeen();
        return true;
    case ReceiverEventKind::MouseMode:
        if (const int level = PointerSpeedLevelOf(m_hid.GetHIDPenMouseSpeed(kTeacherPen)); level > 0)
            m_host.SetPointerSpeedLevel(level);
        return true;
    default:
        return false;
    }
}

int PointerSpeedLevelOf(int speed)
{
    switch (speed) {
    case 3:
        return 1;
    case 10:
        return 2;
    case 14:
        return 3;
    default:
        return -1;
    }
}
