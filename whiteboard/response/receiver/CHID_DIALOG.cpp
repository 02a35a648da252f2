/*
 * Runs a pen receiver on the thread that calls DoModal and turns its raw input into calls on the
 * host. Raw input, device removals and requests from other threads become entries in one locked
 * work queue; a Qt event wakes the loop, and RunPosted takes the entries out in order.
 * PreTranslateMessage decodes a report into a PenReport and picks its route by kind and pen. The
 * receiver object and the timers have no lock of their own, so they belong to the loop's thread,
 * while the queue, the end flag and the result are shared under m_mutex.
 */
#include "whiteboard/response/receiver/CHID_DIALOG.h"

#include "pen/HID_DEVICE.h"
#include "platform/hid/Clock.h"
#include "platform/hid/HidServices.h"
#include "platform/hid/RawInputHub.h"
#include "platform/settings/Profile.h"
#include "platform/ui/UiThread.h"
#include "whiteboard/response/receiver/ForegroundAppKind.h"
#include "whiteboard/response/receiver/PenReport.h"
#include "whiteboard/response/receiver/ReceiverDialogHost.h"
#include "whiteboard/shell/common/NumberString.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <system_error>

std::atomic<int> g_bReceiverOpen{0};

namespace {

constexpr BYTE kTeacherPen = 0;
constexpr hid::USAGE kInputUsage = 0x60;
constexpr hid::USAGE kInputPage = 0xFF04;
constexpr hid::USAGE kOutputUsage = 0x70;
constexpr hid::USAGE kOutputPage = 0xFF05;
constexpr DWORD kSettingChars = 512;
constexpr char kSettingFile[] = "SystemSetting.ini";
constexpr unsigned kUiPollMs = 1;
const QEvent::Type kWakeEvent = QEvent::Type(QEvent::User + 1);

// The loop's end of the queue: another thread's event only wakes it. What it is woken for
// (work, the end) is read under the dialog's own lock, never from the event, whose hand-over
// inside Qt no race detector sees.
class LoopContext : public QObject {
public:
    explicit LoopContext(std::function<void()> wake)
        : wake_(std::move(wake))
    {
    }
    bool event(QEvent*) override
    {
        wake_();
        return true;
    }

private:
    std::function<void()> wake_;
};

} // namespace

CHID_DIALOG::CHID_DIALOG(
    ReceiverDialogHost& host, std::filesystem::path userFolder, std::filesystem::path installFolder)
    : m_host(host)
    , m_userFolder(std::move(userFolder))
    , m_installFolder(std::move(installFolder))
    , m_pRawInput(hid::CurrentHidServices().rawInput)
    , m_pClock(hid::CurrentHidServices().clock)
{
    // 0xFF stands for no buttons seen yet: a pen's first motion report with buttons 0 differs from
    // it and is posted even without movement.
    m_LastButtonTable.fill(0xFF);
}

CHID_DIALOG::~CHID_DIALOG()
{
    CloseDeviceList();
}

bool CHID_DIALOG::OnDialogThread() const
{
    // DoModal stores m_loopThread before it sets the atomic m_bRunning, so a thread that sees the
    // loop running also sees the right id.
    return m_bRunning && std::this_thread::get_id() == m_loopThread;
}

int CHID_DIALOG::DoModal()
{
    QEventLoop loop;
    LoopContext context([this, &loop] {
        RunPosted();
        std::lock_guard lock(m_mutex);
        if (m_bEnd)
            loop.exit(m_nResult);
    });
    // Best effort: an ordinary user's thread keeps the normal priority.
    QThread::currentThread()->setPriority(QThread::HighestPriority);
    {
        std::lock_guard lock(m_mutex);
        m_loopThread = std::this_thread::get_id();
        m_pContext = &context;
    }
    // Must be set before OpenReceiver, which would otherwise take this for a foreign thread and
    // only queue itself.
    m_bRunning = 1;
    ReadAutoDetectSetting();
    OpenReceiver();
    RunPosted();
    bool ended = false;
    {
        // EndModalLoop may have come before m_pContext was set and so posted no event; without
        // this check exec would wait for a wake-up that never comes.
        std::lock_guard lock(m_mutex);
        ended = m_bEnd;
    }
    if (!ended)
        loop.exec();
    KillAutoDetectTimer();
    m_killedTimers.clear();
    if (m_pRawInput)
        m_pRawInput->UnregisterWindow(this);
    CloseDeviceList();
    g_bReceiverOpen = 0;
    // Held until the return: once m_pContext is null under the lock, no other thread can post an
    // event to the context, which is destroyed when this function ends.
    std::lock_guard lock(m_mutex);
    m_pContext = nullptr;
    // Work that came too late is dropped with the loop.
    m_work.clear();
    m_bDrainPosted = false;
    m_bEnd = false;
    m_bRunning = 0;
    return m_nResult;
}

void CHID_DIALOG::EndModalLoop(int result)
{
    std::lock_guard lock(m_mutex);
    m_nResult = result;
    m_bEnd = true;
    if (m_pContext)
        QCoreApplication::postEvent(m_pContext, new QEvent(kWakeEvent));
}

void CHID_DIALOG::Post(std::function<void()> work)
{
    std::lock_guard lock(m_mutex);
    m_work.push_back(std::move(work));
    // One pending wake-up serves any number of entries. With no context yet the work just waits in
    // the queue, and DoModal's own RunPosted call picks it up.
    if (m_pContext && !m_bDrainPosted) {
        m_bDrainPosted = true;
        QCoreApplication::postEvent(m_pContext, new QEvent(kWakeEvent));
    }
}

void CHID_DIALOG::RunPosted()
{
    m_killedTimers.clear();
    std::deque<std::function<void()>> batch;
    {
        // The flag is cleared in the same locked step as the swap, so work added later posts a new
        // event. The batch then runs unlocked, because an entry may itself call Post.
        std::lock_guard lock(m_mutex);
        batch.swap(m_work);
        m_bDrainPosted = false;
    }
    for (auto& work : batch)
        work();
}

bool CHID_DIALOG::Send(std::function<void()> work, DWORD limitMs)
{
    if (OnDialogThread()) {
        work();
        return true;
    }
    if (!m_bRunning)
        return false;
    struct Done {
        std::mutex mutex;
        std::condition_variable ran;
        bool finished = false;
    };
    // Shared by the waiting caller and the queued work, so that work which runs after the caller's
    // time limit still has a valid mutex and flag to write to.
    auto done = std::make_shared<Done>();
    Post([done, work = std::move(work)] {
        work();
        std::lock_guard lock(done->mutex);
        done->finished = true;
        done->ran.notify_all();
    });
    if (UiThread::IsCurrent()) {
        // The receiver thread may be sending a report to this thread meanwhile: it is served.
        return UiThread::WaitUntil(
            [done] {
                std::lock_guard lock(done->mutex);
                return done->finished;
            },
            limitMs, kUiPollMs);
    }
    std::unique_lock lock(done->mutex);
    return done->ran.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return done->finished; });
}

void CHID_DIALOG::OnCommand(UINT id)
{
    // There is no change of thread here: both commands touch the timers directly, so the caller
    // must already be on the dialog's thread, for instance through Send.
    if (id == ID_RECEIVER_RESUME)
        OnResumeReceiver();
    else if (id == ID_RECEIVER_HANDOVER)
        OnHandOverReceiver();
}

void CHID_DIALOG::ReadAutoDetectSetting()
{
    const std::filesystem::path file = m_userFolder / kSettingFile;
    std::error_code error;
    // The error_code overloads report a file system failure instead of throwing. If the copy fails
    // too, the setting is still 1 for this run.
    if (!std::filesystem::exists(file, error)) {
        m_nAutoDetect = 1;
        std::filesystem::copy_file(
            m_installFolder / kSettingFile, file, std::filesystem::copy_options::overwrite_existing, error);
        return;
    }
    char16_t value[kSettingChars] = {};
    GetPrivateProfileStringW(
        u"PenSetting", u"AutoDetect", u"", value, kSettingChars, file.u16string().c_str());
    m_nAutoDetect = ParseNumberString(value);
}

int CHID_DIALOG::OpenReceiver()
{
    if (!OnDialogThread()) {
        // The 0 returned here means queued, not failed; the real outcome shows later in
        // g_bReceiverOpen.
        Post([this] { OpenReceiver(); });
        return 0;
    }
    CloseDeviceList();
    m_hid.FindAllHidDevices(&m_pDevices, &m_nDevices);
    HID_DEVICE* input = nullptr;
    if (!m_hid.GetDeviceHandel(kInputUsage, kInputPage, &input)
        || !m_hid.GetDeviceHandel(kOutputUsage, kOutputPage, &m_pDeviceHandle))
        return 0;
    m_hid.RegisterReceiver(this, input, m_pDeviceHandle);
    m_host.ReadPenTable(m_hid);
    g_bReceiverOpen = 1;
    m_host.ReceiverOpenChanged(true);
    if (m_pClock)
        m_pClock->Sleep(kSettleMs);
    if (g_bReceiverOpen)
        m_hid.HIDResettoStandby();
    m_nProductVersion = m_hid.HIDGetProductVersion();
    // The product version is not tested here; the first tick stops the timer if it is not 2.
    // Killing the old timer first keeps a second opening from leaving two running.
    if (m_nAutoDetect == 1 && !m_host.TrayHoldsReceiver()) {
        KillAutoDetectTimer();
        m_nCustomButtonState = kCustomButtonsUnknown;
        StartAutoDetectTimer();
    }
    return 1;
}

void CHID_DIALOG::OnReceiverLost()
{
    if (!OnDialogThread()) {
        Post([this] { OnReceiverLost(); });
        return;
    }
    // The exchange reads and clears the flag in one step, so a second loss notice for the same
    // opening does not reach the host. The timer is left alone: its next tick finds no devices and
    // stops it.
    const bool wasOpen = g_bReceiverOpen.exchange(0) != 0;
    CloseDeviceList();
    if (wasOpen)
        m_host.ReceiverOpenChanged(false);
    m_nProductVersion = -1;
}

void CHID_DIALOG::CloseDeviceList()
{
    // The holder is released even when it lists no devices. Clearing the pointers afterwards makes
    // a repeated call, such as the destructor's after DoModal, do nothing.
    if (m_pDevices && m_nDevices)
        m_hid.CloseHidDevicesEX(m_pDevices, m_nDevices);
    if (m_pDevices)
        m_hid.ReleaseHIDDevicesHolder(m_pDevices);
    m_pDevices = nullptr;
    m_nDevices = 0;
    m_pDeviceHandle = nullptr;
}

void CHID_DIALOG::StartAutoDetectTimer()
{
    // Each start takes a new id, so a tick can be told from that of a replaced timer. A QTimer
    // fires on the thread it was created on, which is why this must run on the dialog's thread.
    const UINT id = m_nNextTimerId++;
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(int(kAutoDetectMs));
    QObject::connect(timer.get(), &QTimer::timeout, [this, id] { OnAutoDetectTimer(id); });
    timer->start();
    m_timers[id] = std::move(timer);
    m_nAutoDetectTimer = id;
}

void CHID_DIALOG::KillTimer(UINT timerId)
{
    const auto found = m_timers.find(timerId);
    if (found == m_timers.end())
        return;
    found->second->stop();
    // The caller may be inside this timer's own timeout, and deleting it now would destroy the
    // running lambda. RunPosted or the end of DoModal deletes it later.
    m_killedTimers.push_back(std::move(found->second));
    m_timers.erase(found);
}

void CHID_DIALOG::KillAutoDetectTimer()
{
    if (m_nAutoDetectTimer == 0)
        return;
    KillTimer(m_nAutoDetectTimer);
    m_nAutoDetectTimer = 0;
}

void CHID_DIALOG::OnAutoDetectTimer(UINT timerId)
{
    if (!m_pDevices || m_nDevices == 0 || !m_pDeviceHandle || m_nProductVersion != 2) {
        KillAutoDetectTimer();
        m_nCustomButtonState = kCustomButtonsUnknown;
        return;
    }
    if (timerId != m_nAutoDetectTimer) {
        KillTimer(timerId);
        return;
    }
    switch (GetForegroundAppKind(m_host.MainFrameClassName().toStdU16String())) {
    case 1:
    case 2:
    case 3:
    case 4:
        // The state moves only when the call succeeds, so a failed switch is tried again on the
        // next tick. The unknown state equals neither On nor Off and forces a first call; kind 5
        // leaves the buttons as they are.
        if (m_nCustomButtonState != kCustomButtonsOn && m_hid.HIDStelkEnableCustomTPenButton(1))
            m_nCustomButtonState = kCustomButtonsOn;
        break;
    case 0:
        if (m_nCustomButtonState != kCustomButtonsOff && m_hid.HIDStelkEnableCustomTPenButton(0))
            m_nCustomButtonState = kCustomButtonsOff;
        break;
    default:
        break;
    }
}

void CHID_DIALOG::OnResumeReceiver()
{
    if (m_nAutoDetect == 0)
        return;
    KillAutoDetectTimer();
    m_nCustomButtonState = kCustomButtonsUnknown;
    StartAutoDetectTimer();
}

void CHID_DIALOG::OnHandOverReceiver()
{
    KillAutoDetectTimer();
    if (m_host.TrayHoldsReceiver())
        m_host.SendToTray(HandOverPayload(m_host.MainFrameClassName()));
}

void CHID_DIALOG::OnRawInput(hid::HRAWINPUT input)
{
    Post([this, input] { PreTranslateMessage(input); });
}

void CHID_DIALOG::OnDeviceRemoved(const std::string&)
{
    Post([this] { OnReceiverLost(); });
}

BOOL CHID_DIALOG::PreTranslateMessage(hid::HRAWINPUT input)
{
    if (!m_host.StartupComplete())
        return FALSE;
    PenReport report;
    // Decoding comes first, since the getters below read what it parsed.
    report.kind = m_hid.GetHIDData(input);
    m_hid.GetCurrentPenID(&report.pen);
    report.lParam = LPARAM(input);
    m_hid.GetHIDXYData(report.pen, &report.dx, &report.dy);
    m_hid.GetHIDButtonStatus(report.pen, &report.buttons);
    m_hid.GetHIDBatteryStatus(report.pen, &report.battery);
    m_hid.GetHIDCurrentPenStatus(&report.penStatus);
    report.mouseMode = m_hid.GetHIDPenMouseMode(report.pen);
    report.mouseSpeed = m_hid.GetHIDPenMouseSpeed(report.pen);
    m_hid.GetHIDVotingMode(report.pen, &report.votingMode);
    m_hid.GetHIDVotingNumber(report.pen, &report.votingNumber);
    report.tailButton = m_hid.GetHIDPenTailButtonIsPressed(report.pen);
    switch (report.kind) {
    case ReceiverEventKind::Nothing:
        // An unknown report, or the teacher pen's motion already moved the pointer.
        break;
    case ReceiverEventKind::PenStatus:
        if (report.pen == kTeacherPen) {
            m_host.TeacherPenSeen();
            break;
        }
        // Replaces the input handle: battery 90 and pen 200 give 0x005AFFC8, because 200 is
        // widened as the signed byte -56.
        report.lParam = PackPenStatus(report.battery, report.pen);
        m_host.PostReport(report);
        break;
    case ReceiverEventKind::MouseMode:
    case ReceiverEventKind::ClickedButton:
    case ReceiverEventKind::StelkButtonEvent:
        // From other pens only MouseMode goes on to the panel; their clicks and Stelk events are
        // dropped.
        if (report.pen == kTeacherPen)
            HandleTeacherPen(report.kind);
        else if (report.kind == ReceiverEventKind::MouseMode)
            SendToMenuPanel(report);
        break;
    case ReceiverEventKind::PenMotion:
        HandleMotion(report);
        break;
    default:
        SendToMenuPanel(report);
        break;
    }
    return TRUE;
}

void CHID_DIALOG::HandleTeacherPen(ReceiverEventKind kind)
{
    switch (kind) {
    case ReceiverEventKind::MouseMode:
        // An unlisted speed gives -1 and leaves the pointer speed unchanged.
        if (const int level = PointerSpeedLevelOf(m_hid.GetHIDPenMouseSpeed(kTeacherPen)); level > 0)
            m_host.SetPointerSpeedLevel(level);
        break;
    case ReceiverEventKind::ClickedButton:
        if (m_host.VideoPanelVisible() || !m_host.TrayHoldsReceiver())
            m_host.DoPenButtonFunction(m_hid.GetHIDPenClickedButton(kTeacherPen));
        break;
    case ReceiverEventKind::StelkButtonEvent:
        if (!m_host.TrayHoldsReceiver())
            m_host.SendPresentationKey(m_hid.GetHIDStelkButtonEvent(kTeacherPen));
        break;
    default:
        break;
    }
}

void CHID_DIALOG::HandleMotion(const PenReport& report)
{
    // A BYTE index cannot pass the table's 1024 entries. A still pen that repeats buttons 1 is
    // posted once, for the change, and then dropped until it moves or the buttons differ.
    BYTE& last = m_LastButtonTable[report.pen];
    const bool changed = report.buttons != last;
    if (changed)
        last = report.buttons;
    if (report.dx != 0 || report.dy != 0 || changed)
        m_host.PostReport(report);
}

void CHID_DIALOG::SendToMenuPanel(const PenReport& report)
{
    // Once the loop is asked to end, nothing waits for the menu panel any more.
    {
        // The lock is released before SendReport, which waits for the panel; a thread calling Post
        // or EndModalLoop meanwhile would otherwise block on it.
        std::lock_guard lock(m_mutex);
        if (m_bEnd)
            return;
    }
    m_host.SendReport(report);
}

std::vector<BYTE> HandOverPayload(const QString& mainFrameClass)
{
    QByteArray text = QByteArrayLiteral("QuorPlusMainFrmCls:") + mainFrameClass.toUtf8();
    // At most 255 text bytes leave room for the zero. The prefix takes 19, so 79 three-byte
    // characters make 256 bytes; the cut at 255 falls inside the last one and steps back to 253,
    // giving a payload of 254 bytes.
    qsizetype length = std::min<qsizetype>(text.size(), qsizetype(CHID_DIALOG::kHandOverBytes - 1));
    // Never half a character: continuation bytes are 10xxxxxx.
    while (length < text.size() && length > 0 && (BYTE(text[length]) & 0xC0) == 0x80)
        --length;
    std::vector<BYTE> payload(text.begin(), text.begin() + length);
    payload.push_back(0);
    return payload;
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
