#include "camera/sdk/ZynDocCamController.h"
#include "camera/sdk/tests/CameraRig.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using Controller = ZynDocCamController;
using Path = capture::SimulatedCaptureDevices::CommandPath;

// The older build matches cameras by the maker's names built into it, not by DeviceEnum.ini.
TEST(LegacyDiscovery, MatchesBuiltInNamesAndIgnoresDeviceEnum)
{
    CameraRig rig;
    rig.UseDeviceEnum("DeviceEnum-names.ini");
    auto camera = std::make_shared<usb::SimulatedCamera>(0x61);
    rig.Capture().Add(
        u"Visual Presenter", 0x1234, 0x0684, camera, Path::RegisterInterface); // only in the ini
    rig.Capture().Add(u"USB Visual Presenter", 0x1234, 0x0684, camera, Path::RegisterInterface);
    rig.Capture().Add(u"HD Document Camera", 0x2C3A, 0x0101, camera, Path::PropertyChannel);
    Controller controller;
    ASSERT_EQ(Controller::GetDevices(), 2);
    EXPECT_EQ(Controller::GetDevice(0)->deviceIndex, 1);
    EXPECT_EQ(Controller::GetDevice(0)->path, nullptr);
    EXPECT_EQ(Controller::GetDevice(1)->deviceIndex, 2);
    EXPECT_NE(Controller::GetDevice(1)->path, nullptr);
    EXPECT_EQ(controller.AttachDevice(0, 1), 1);
    EXPECT_EQ(controller.m_model, 0x61); // over the register interface
}

} // namespace
