#pragma once
// A source enabled on a simulated camera that streams no frames of its own, so that a test hands
// the frame callback and the controls exactly what it means to.

#include "platform/usb/CommandChannelDevices.h"
#include "platform/usb/SimulatedCamera.h"
#include "platform/usb/SimulatedCommandChannelDevice.h"
#include "twain/CTarvexApp.h"
#include "twain/tests/RecordingManager.h"

#include <memory>

class QuietCameraTest : public SourceTest {
protected:
    void SetUp() override
    {
        SourceTest::SetUp();
        camera_ = std::make_shared<usb::SimulatedCamera>();
        usb::SetCommandChannelFactory([camera = camera_] {
            auto device = std::make_unique<usb::SimulatedCommandChannelDevice>(camera);
            device->FailNextFrames(1 << 30);
            return device;
        });
        ASSERT_TRUE(theApp.InitInstance2(nullptr, WithWindow()));
    }
    void TearDown() override
    {
        SourceTest::TearDown();
        usb::SetCommandChannelFactory({});
    }

    // Enabled with the camera window.
    virtual TW_BOOL WithWindow() const { return FALSE; }

    std::shared_ptr<usb::SimulatedCamera> camera_;
};
