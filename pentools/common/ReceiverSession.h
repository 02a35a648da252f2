#pragma once
// The pen receiver as the speed tools open it through penlink: every HID device listed, both
// command collections required (input usage 0x60 on page 0xFF04, output usage 0x70 on page
// 0xFF05), reports of 8 bytes, raw input for the window; the devices released on every way
// out. With SUITE_SIMULATED_RECEIVER=1 the process's receiver is a simulated one (of the
// program's model unless SUITE_SIMULATED_RECEIVER_MODEL says), so that the tools run without
// hardware.

#include "pen/QuorPlus_HID.h"
#include "platform/hid/RawInputWindow.h"
#include "platform/hid/SimulatedReceiver.h"

#include <functional>
#include <memory>
#include <optional>

class ReceiverSession : public hid::RawInputWindow {
public:
    static constexpr BYTE kTeacherPen = 0;

    explicit ReceiverSession(hid::ReceiverModel simulatedModel = hid::ReceiverModel::First);
    ~ReceiverSession() override;
    ReceiverSession(const ReceiverSession&) = delete;
    ReceiverSession& operator=(const ReceiverSession&) = delete;

    // Runs on the UI thread for the first mouse-mode report of the teacher pen after opening,
    // with the speed it carries; later reports do not call it.
    std::function<void(BYTE speed)> onFirstSpeed;
    // Runs on the UI thread when an opened collection went away.
    std::function<void()> onRemoved;

    // Opens the receiver; false (and nothing kept) without both collections. watchRemoval asks
    // for removal notices of both collections before they are selected.
    bool Open(bool watchRemoval = false);
    bool IsOpen() const { return devices_ != nullptr; }
    // 2 for a second-model receiver, else 1.
    int ProductVersion();
    // Asks the receiver for the teacher pen's speed, which it also reports as raw input.
    bool RequestSpeed();
    bool SetSpeed(BYTE speed);
    void Close();

    QuorPlus_HID& Hid() { return hid_; }
    // The simulated receiver in use, or null.
    hid::SimulatedReceiver* Simulated() { return simulated_.get(); }

private:
    void OnRawInput(hid::HRAWINPUT input) override;
    void OnDeviceRemoved(const std::string& path) override;
    void HandleReport(hid::HRAWINPUT input);

    // Before the receiver object, which takes the process's HID services when it is made.
    std::unique_ptr<hid::SimulatedReceiver> simulated_;
    std::unique_ptr<hid::ScopedHidServices> services_;
    QuorPlus_HID hid_;
    HID_DEVICE* devices_ = nullptr;
    ULONG count_ = 0;
    bool synchronised_ = false;
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};
