// Enabling without the window waits for the camera's first frames for a bounded time only: a
// camera that sends too few fails the enable instead of holding the application's thread.
#include "platform/usb/CommandChannelDevices.h"
#include "platform/usb/SimulatedCamera.h"
#include "platform/usb/SimulatedCommandChannelDevice.h"
#include "twain/CTarvexApp.h"
#include "twain/tests/RecordingManager.h"

#include <chrono>
#include <memory>

namespace {

class FirstFramesWaitTest : public SourceTest { };

TEST_F(FirstFramesWaitTest, ACameraWithoutFramesFailsTheEnableAfterTheWait)
{
    auto camera = std::make_shared<usb::SimulatedCamera>();
    usb::SetCommandChannelFactory([camera] {
        auto device = std::make_unique<usb::SimulatedCommandChannelDevice>(camera);
        device->FailNextFrames(1 << 30);
        return device;
    });
    PutInState(400);
    TW_USERINTERFACE ui{FALSE, FALSE, nullptr};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_FAILURE);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(ReadConditionCode(), TWCC_OPERATIONERROR);
    EXPECT_EQ(DSState.load(), 400);
    EXPECT_EQ(theApp.m_pController.load(), nullptr) << "the camera is released";
    EXPECT_TRUE(Notices().empty());
    usb::SetCommandChannelFactory({});
}

} // namespace
