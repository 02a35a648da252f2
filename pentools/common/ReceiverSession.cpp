/*
 * Opens the receiver's reply and command collections and passes its events to the UI thread. Open
 * selects the collections and registers for raw input; reports and removals then arrive through
 * OnRawInput and OnDeviceRemoved, which post their work. HandleReport lets one speed per opening
 * through, guarded by synchronised_, and Close undoes what Open did.
 */
#include "pentools/common/ReceiverSession.h"

#include "platform/hid/RawInputHub.h"
#include "platform/ui/UiThread.h"

namespace {

constexpr hid::USAGE kReplyUsage = 0x60;
constexpr hid::USAGE kReplyPage = 0xFF04;
constexpr hid::USAGE kCommandUsage = 0x70;
constexpr hid::USAGE kCommandPage = 0xFF05;
constexpr int kReportBytes = 8;

std::unique_ptr<hid::SimulatedReceiver> simulatedIfAsked(hid::ReceiverModel model)
{
    if (!hid::SimulatedReceiver::Requested())
        return nullptr;
    return std::make_unique<hid::SimulatedReceiver>(hid::SimulatedReceiver::RequestedModel(model));
}

} // namespace

ReceiverSession::ReceiverSession(hid::ReceiverModel simulatedModel)
    : simulated_(simulatedIfAsked(simulatedModel))
    , services_(
          simulated_ ? std::make_unique<hid::ScopedHidServices>(simulated_->Services(nullptr)) : nullptr)
{
}

ReceiverSession::~ReceiverSession()
{
    Close();
}

bool ReceiverSession::Open(bool watchRemoval)
{
    // Closing first releases an earlier device list, which FindAllHidDevices would otherwise
    // overwrite.
    Close();
    hid_.FindAllHidDevices(&devices_, &count_);
    HID_DEVICE* input = nullptr;
    HID_DEVICE* output = nullptr;
    if (!hid_.GetDeviceHandel(kReplyUsage, kReplyPage, &input)
        || !hid_.GetDeviceHandel(kCommandUsage, kCommandPage, &output)) {
        Close();
        return false;
    }
    if (watchRemoval) {
        hid_.RegisterHid(this, input);
        hid_.RegisterHid(this, output);
    }
    hid_.SetInputDeviceIndex(kReplyUsage, kReplyPage);
    hid_.SetOutputDeviceIndex(kCommandUsage, kCommandPage);
    hid_.SetBufferSize(kReportBytes);
    hid_.RegisterInput(this);
    synchronised_ = false;
    return true;
}

int ReceiverSession::ProductVersion()
{
    return hid_.HIDGetProductVersion();
}

bool ReceiverSession::RequestSpeed()
{
    BYTE speed = 0;
    return hid_.HIDGetMouseSpeed(kTeacherPen, &speed) != 0;
}

bool ReceiverSession::SetSpeed(BYTE speed)
{
    return hid_.HIDSetMouseSpeed(kTeacherPen, speed) != 0;
}

void ReceiverSession::Close()
{
    // Raw input is unregistered before the device check, so this happens even when no list is
    // held.
    if (const hid::HidServices services = hid::CurrentHidServices(); services.rawInput)
        services.rawInput->UnregisterWindow(this);
    if (!devices_)
        return;
    hid_.CloseHidDevicesEX(devices_, count_);
    hid_.ReleaseHIDDevicesHolder(devices_);
    // A null list is what IsOpen tests, so a report still queued after closing is dropped.
    devices_ = nullptr;
    count_ = 0;
}

void ReceiverSession::OnRawInput(hid::HRAWINPUT input)
{
    // The posted call may run after the session is gone; the weak pointer then fails to lock and
    // this is not touched.
    UiThread::Post([this, alive = std::weak_ptr<char>(alive_), input] {
        if (alive.lock())
            HandleReport(input);
    });
}

void ReceiverSession::OnDeviceRemoved(const std::string&)
{
    UiThread::Post([this, alive = std::weak_ptr<char>(alive_)] {
        if (!alive.lock())
            return;
        // Closing comes before the callback, so onRemoved already finds the session closed and may
        // open it again.
        Close();
        if (onRemoved)
            onRemoved();
    });
}

void ReceiverSession::HandleReport(hid::HRAWINPUT input)
{
    if (!IsOpen() || hid_.GetHIDData(input) != ReceiverEventKind::MouseMode)
        return;
    // 0xFF differs from the teacher pen's 0, so a call that left pen unwritten would not pass for
    // the teacher pen.
    BYTE pen = 0xFF;
    hid_.GetCurrentPenID(&pen);
    if (pen != kTeacherPen || synchronised_)
        return;
    // Set before the callback, so a report handled while it runs does not call it a second time.
    synchronised_ = true;
    if (onFirstSpeed)
        onFirstSpeed(hid_.GetHIDPenMouseSpeed(kTeacherPen));
}
