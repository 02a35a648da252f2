/*
 * Ties a QuorPlus_HID to a simulated receiver, a recording pointer and a recording window, so that
 * tests can drive the whole path from report to parsed event. Open has to succeed before Parse or
 * any command is used. Parse emits a report, the window stores the raw input handle, and that
 * handle goes to GetHIDData; commands travel the other way and are read back with Sent.
 */
#pragma once
// A receiver object opened on a simulated receiver, as the programs open it.

#include "pen/HID_DEVICE.h"
#include "pen/QuorPlus_HID.h"
#include "platform/hid/RawInputWindow.h"
#include "platform/hid/RecordingPointer.h"
#include "platform/hid/SimulatedReceiver.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Only stores what arrives. Parsing is left to the test, which can so look at the slots before and
// after it.
class RecordingWindow : public hid::RawInputWindow {
public:
    void OnRawInput(hid::HRAWINPUT input) override { inputs.push_back(input); }
    void OnDeviceRemoved(const std::string& path) override { removed.push_back(path); }

    std::vector<hid::HRAWINPUT> inputs;
    std::vector<std::string> removed;
};

class ReceiverFixture {
public:
    explicit ReceiverFixture(hid::ReceiverModel model = hid::ReceiverModel::First)
        : receiver(model)
        , services(receiver.Services(&pointer))
        , hid(std::make_unique<QuorPlus_HID>())
    {
    }

    ~ReceiverFixture()
    {
        // Comes before the early return because the window is destroyed before the receiver and
        // must not stay registered there.
        receiver.RawInput().UnregisterWindow(&window);
        if (devices == nullptr)
            return;
        hid->CloseHidDevicesEX(devices, count);
        hid->ReleaseHIDDevicesHolder(devices);
    }

    // The programs' open sequence; false when no receiver was found.
    bool Open()
    {
        // Lets a test open twice: the earlier device list is closed and released before its
        // pointer is overwritten.
        if (devices != nullptr) {
            hid->CloseHidDevicesEX(devices, count);
            hid->ReleaseHIDDevicesHolder(devices);
            devices = nullptr;
        }
        hid->FindAllHidDevices(&devices, &count);
        HID_DEVICE* input = nullptr;
        HID_DEVICE* output = nullptr;
        // When a device is missing, the list stays in devices, so the destructor or the next Open
        // still releases it.
        if (!hid->GetDeviceHandel(0x60, 0xFF04, &input) || !hid->GetDeviceHandel(0x70, 0xFF05, &output))
            return false;
        hid->RegisterHid(&window, input);
        hid->RegisterHid(&window, output);
        hid->SetInputDeviceIndex(0x60, 0xFF04);
        hid->SetOutputDeviceIndex(0x70, 0xFF05);
        hid->SetBufferSize(8);
        hid->RegisterInput(&window);
        // Asks for the version now so that the query and its retries fall before ClearLog. Sent
        // and Commands then hold nothing but the test's own commands.
        hid->HIDGetProductVersion();
        receiver.ClearLog();
        return true;
    }

    // The command reports written since the last clear, as sent.
    std::vector<hid::ReceiverReport> Sent() const
    {
        std::vector<hid::ReceiverReport> sent;
        for (const auto& c : receiver.Commands())
            sent.push_back(c.report);
        return sent;
    }

    // Emits a report and parses what the window got.
    ReceiverEventKind Parse(const std::vector<BYTE>& report)
    {
        size_t before = window.inputs.size();
        receiver.Emit(report);
        // Without this check a report that gave no input would cause the previous one to be parsed
        // a second time, or back() to be called on an empty list.
        if (window.inputs.size() == before)
            return ReceiverEventKind::Nothing;
        return hid->GetHIDData(window.inputs.back());
    }

    // The order of these members matters: services is built from receiver and pointer, and hid is
    // destroyed ahead of all three.
    hid::SimulatedReceiver receiver;
    hid::RecordingPointer pointer;
    hid::ScopedHidServices services;
    RecordingWindow window;
    std::unique_ptr<QuorPlus_HID> hid;
    // Null means that no device list is held; Open and the destructor both decide by it.
    HID_DEVICE* devices = nullptr;
    ULONG count = 0;
};
